#include "document/LineStore.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <sys/mman.h>

namespace {

// A chunk is filled to about kChunkBytes when a file is read; edits let it grow to twice this
// before it is split, so one edit never moves more than a few tens of kilobytes.
constexpr size_t kChunkBytes = LineStore::kChunkBytes;
constexpr size_t kSplitBytes = 2 * kChunkBytes;
// Many short lines (a run of empty ones) also split a chunk, to keep its offset table small.
constexpr int kSplitLines = LineStore::kChunkLines;
// A first guess at the lines of a full chunk; the table is trimmed when the chunk is closed.
constexpr size_t kStartsGuess = kChunkBytes / 24;
// Line tables borrowed from the store's own blocks come from blocks of this many entries.
constexpr size_t kLineTableEntries = size_t{4} << 20;
// A loading block this large asks for huge pages: far fewer page faults while the file is read
// (on a virtual machine a fault on a small page costs several times the copy of its bytes).
constexpr size_t kHugePage = 2 << 20;

// Chunks rebuilt together share blocks of about this size.
constexpr size_t kRebuiltBlockBytes = 8 << 20;

// The room a rebuilt chunk of `size` bytes and `lines` lines takes in a block: its line offsets,
// then its bytes, rounded up so that the next chunk's offsets are aligned.
size_t RebuiltBytes(size_t size, int lines) {
    const size_t bytes = static_cast<size_t>(lines) * sizeof(uint32_t) + size;
    return (bytes + alignof(uint32_t) - 1) & ~(alignof(uint32_t) - 1);
}

// A block for `bytes` of text, backed by huge pages where it is large.
std::unique_ptr<char[]> MakeBlock(size_t bytes) {
    auto block = std::make_unique_for_overwrite<char[]>(bytes);
    if (bytes >= 2 * kHugePage) {
        // The block is fresh and untouched, so its whole huge pages can be backed as such.
        const auto address = reinterpret_cast<uintptr_t>(block.get());
        const uintptr_t first = (address + kHugePage - 1) & ~(kHugePage - 1);
        const uintptr_t last = (address + bytes) & ~(kHugePage - 1);
        if (last > first)
            madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    }
    return block;
}

// Finds the line breaks of a text from its start to its end: each kind of break byte with
// memchr, remembering where the next one of each kind lies, so that a text with few carriage
// returns costs one quick scan for them.
class BreakFinder {
public:
    BreakFinder(std::string_view text, bool lineFeedOnly)
        : m_text(text), m_carriageReturns(!lineFeedOnly) {}

    // The first break at or after `from`, which never goes back between calls; npos for none.
    size_t Next(size_t from) {
        Update(m_lineFeed, '\n', from);
        if (!m_carriageReturns)
            return m_lineFeed.at;
        Update(m_carriageReturn, '\r', from);
        return std::min(m_lineFeed.at, m_carriageReturn.at);
    }

private:
    struct Found {
        bool known = false;
        size_t at = std::string_view::npos;
    };
    void Update(Found& found, char byte, size_t from) const {
        if (found.known && found.at >= from)
            return;
        found.known = true;
        const void* hit = from < m_text.size()
                              ? std::memchr(m_text.data() + from, byte, m_text.size() - from)
                              : nullptr;
        found.at = hit != nullptr
                       ? static_cast<size_t>(static_cast<const char*>(hit) - m_text.data())
                       : std::string_view::npos;
    }

    std::string_view m_text;
    bool m_carriageReturns;
    Found m_lineFeed;
    Found m_carriageReturn;
};

} // namespace

LineStore::LineStore() = default;

// Counts, for each huge page of the blocks the store alone holds (the loading block, the line
// tables), the chunks whose bytes or line offsets lie in it, so that chunks rebuilt elsewhere can
// give a page back to the system as soon as the last of them has left it. The blocks the rebuilt
// chunks then take get those pages straight back, which costs far less than memory the process
// has never touched (on a virtual machine the host may have taken that back, and gives it again
// page by page).
class LineStore::PageUsers {
public:
    // A block no copy of the store shares; those it shares are never given back.
    void AddBlock(const char* data, size_t bytes) {
        const auto begin = reinterpret_cast<uintptr_t>(data);
        Block block{begin, begin + bytes, {}, 0};
        block.users.resize(bytes == 0 ? 0 : PageOf(block.end - 1) - PageOf(begin) + 1);
        m_blocks.push_back(std::move(block));
    }
    // A chunk's bytes or offsets: counted as a user of their pages (delta 1), or no longer
    // (delta -1), when the pages no one uses any more are given back.
    void Use(const void* data, size_t bytes, int delta) {
        if (data == nullptr || bytes == 0)
            return;
        const auto begin = reinterpret_cast<uintptr_t>(data);
        Block* block = Find(begin);
        if (block == nullptr)
            return;
        block->chunkUses += delta;
        const uintptr_t first = PageOf(block->begin);
        for (uintptr_t page = PageOf(begin); page <= PageOf(begin + bytes - 1); ++page) {
            uint32_t& users = block->users[page - first];
            users += delta;
            if (users == 0)
                Release(*block, page);
        }
    }
    // Whether no chunk uses the block that holds `data`.
    bool Unused(const void* data) const {
        for (const Block& block : m_blocks) {
            if (block.begin == reinterpret_cast<uintptr_t>(data))
                return block.chunkUses == 0;
        }
        return false;
    }

private:
    struct Block {
        uintptr_t begin;
        uintptr_t end;
        std::vector<uint32_t> users;
        int64_t chunkUses;
    };
    static uintptr_t PageOf(uintptr_t address) { return address / kHugePage; }
    Block* Find(uintptr_t address) {
        for (Block& block : m_blocks) {
            if (address >= block.begin && address < block.end)
                return &block;
        }
        return nullptr;
    }
    // Only pages wholly inside the block: the ends may be shared with other allocations.
    static void Release(const Block& block, uintptr_t page) {
        const uintptr_t start = page * kHugePage;
        if (start < block.begin || start + kHugePage > block.end)
            return;
        madvise(reinterpret_cast<void*>(start), kHugePage, MADV_DONTNEED);
    }

    std::vector<Block> m_blocks;
};

LineStore::PageUsers LineStore::CountPageUsers() const {
    PageUsers users;
    // While the file is read, parts of the block no chunk uses yet are still to be filled.
    if (m_block && m_block.use_count() == 1 && !m_blockFilling && !m_appendingToBlock)
        users.AddBlock(m_block.get(), m_blockSize);
    for (const LineTable& table : m_lineTables) {
        if (table.block.use_count() == 1)
            users.AddBlock(table.block.get(), table.bytes);
    }
    for (const Chunk& chunk : m_chunks) {
        if (chunk.block != nullptr)
            continue;
        users.Use(chunk.borrowed, chunk.borrowedSize, 1);
        users.Use(chunk.borrowedStarts, chunk.borrowedLines * sizeof(uint32_t), 1);
    }
    return users;
}

void LineStore::DropUnusedBlocks(const PageUsers& users) {
    if (m_block && users.Unused(m_block.get())) {
        m_block.reset();
        m_blockSize = 0;
        m_blockUsed = 0;
    }
    const auto unused = [&](const LineTable& table) { return users.Unused(table.block.get()); };
    // The table the store fills itself need not be the last: the loader's threads add theirs.
    const auto next = reinterpret_cast<const char*>(m_lineTableNext);
    for (const LineTable& table : m_lineTables) {
        if (next >= table.block.get() && next <= table.block.get() + table.bytes && unused(table)) {
            m_lineTableNext = nullptr;
            m_lineTableFree = 0;
        }
    }
    std::erase_if(m_lineTables, unused);
}

LineStore::Place LineStore::Locate(int y) const {
    if (y < 0 || y >= m_lineCount)
        return {-1, -1};
    const int last = m_lastChunk;
    if (last <= m_validThrough) {
        const int first = m_firstLine[static_cast<size_t>(last)];
        if (y >= first && y < first + m_chunks[static_cast<size_t>(last)].LineCount())
            return {last, y - first};
    }
    int chunk = m_validThrough;
    const int validEnd =
        m_firstLine[static_cast<size_t>(chunk)] + m_chunks[static_cast<size_t>(chunk)].LineCount();
    if (y < validEnd) {
        const auto begin = m_firstLine.begin();
        const auto end = begin + m_validThrough + 1;
        chunk = static_cast<int>(std::upper_bound(begin, end, y) - begin) - 1;
    } else {
        // Extend the valid first-line numbers just far enough to reach y.
        while (y >= m_firstLine[static_cast<size_t>(chunk)] +
                        m_chunks[static_cast<size_t>(chunk)].LineCount()) {
            m_firstLine[static_cast<size_t>(chunk) + 1] =
                m_firstLine[static_cast<size_t>(chunk)] +
                m_chunks[static_cast<size_t>(chunk)].LineCount();
            ++chunk;
        }
        m_validThrough = chunk;
    }
    m_lastChunk = chunk;
    return {chunk, y - m_firstLine[static_cast<size_t>(chunk)]};
}

int LineStore::FirstLineOf(int chunk) const {
    for (; m_validThrough < chunk; ++m_validThrough) {
        const size_t valid = static_cast<size_t>(m_validThrough);
        m_firstLine[valid + 1] = m_firstLine[valid] + m_chunks[valid].LineCount();
    }
    return m_firstLine[static_cast<size_t>(chunk)];
}

void LineStore::LineCountChanged(int chunk) {
    // The first lines of the chunks after this one moved; its own did not.
    m_validThrough = std::min(m_validThrough, std::max(chunk, 0));
}

std::string_view LineStore::Line(int y) const {
    const Place place = Locate(y);
    if (place.chunk < 0)
        return {};
    const Chunk& chunk = m_chunks[static_cast<size_t>(place.chunk)];
    const size_t start = chunk.Start(place.line);
    return chunk.Text().substr(start, chunk.LineEnd(place.line) - start);
}

void LineStore::ShiftStarts(Chunk& chunk, int afterLine, int64_t delta) {
    std::vector<uint32_t>& starts = chunk.Starts();
    for (size_t i = static_cast<size_t>(afterLine) + 1; i < starts.size(); ++i)
        starts[i] = static_cast<uint32_t>(starts[i] + delta);
}

void LineStore::InsertChar(int x, int y, char c) {
    InsertText(x, y, std::string_view(&c, 1));
}

void LineStore::InsertText(int x, int y, std::string_view text) {
    ++m_changeCount;
    const Place place = Locate(y);
    if (place.chunk < 0 || x < 0 || x > LineLength(y) || text.empty())
        return;
    Chunk& chunk = m_chunks[static_cast<size_t>(place.chunk)];
    chunk.Own().insert(chunk.Starts()[static_cast<size_t>(place.line)] + static_cast<size_t>(x),
                       text);
    ShiftStarts(chunk, place.line, static_cast<int64_t>(text.size()));
    SplitChunkIfLarge(place.chunk);
}

void LineStore::EraseChar(int x, int y) {
    ++m_changeCount;
    const Place place = Locate(y);
    if (place.chunk < 0 || x < 0 || x >= LineLength(y))
        return;
    Chunk& chunk = m_chunks[static_cast<size_t>(place.chunk)];
    chunk.Own().erase(chunk.Starts()[static_cast<size_t>(place.line)] + static_cast<size_t>(x), 1);
    ShiftStarts(chunk, place.line, -1);
}

void LineStore::EraseText(int x, int y, int count) {
    ++m_changeCount;
    const Place place = Locate(y);
    if (place.chunk < 0 || x < 0 || count <= 0)
        return;
    count = std::min(count, LineLength(y) - x);
    if (count <= 0)
        return;
    Chunk& chunk = m_chunks[static_cast<size_t>(place.chunk)];
    chunk.Own().erase(chunk.Starts()[static_cast<size_t>(place.line)] + static_cast<size_t>(x),
                      static_cast<size_t>(count));
    ShiftStarts(chunk, place.line, -count);
}

void LineStore::EraseLinesOfChunk(Chunk& chunk, int line, int count) {
    const size_t from = chunk.Starts()[static_cast<size_t>(line)];
    const size_t to = chunk.LineEnd(line + count - 1);
    chunk.Own().erase(from, to - from);
    std::vector<uint32_t>& starts = chunk.Starts();
    const auto first = starts.begin() + line;
    starts.erase(first, first + count);
    for (size_t i = static_cast<size_t>(line); i < starts.size(); ++i)
        starts[i] -= static_cast<uint32_t>(to - from);
}

void LineStore::EraseLines(int first, int count) {
    ++m_changeCount;
    const Place place = Locate(first);
    count = std::min(count, m_lineCount - first);
    if (place.chunk < 0 || count <= 0 || count >= m_lineCount)
        return;
    m_lineCount -= count;
    // A partly covered first chunk keeps its other lines; whole chunks after it go in one step
    // (erasing them one by one would move the chunk table once per chunk).
    size_t eraseFrom = static_cast<size_t>(place.chunk);
    Chunk& firstChunk = m_chunks[eraseFrom];
    const int inFirst = std::min(count, firstChunk.LineCount() - place.line);
    if (inFirst < firstChunk.LineCount()) {
        EraseLinesOfChunk(firstChunk, place.line, inFirst);
        ++eraseFrom;
    }
    count -= inFirst;
    size_t eraseTo = static_cast<size_t>(place.chunk) + 1;
    while (count > 0 && count >= m_chunks[eraseTo].LineCount())
        count -= m_chunks[eraseTo++].LineCount();
    if (count > 0)
        EraseLinesOfChunk(m_chunks[eraseTo], 0, count);
    const auto chunkOffset = [](size_t index) { return static_cast<std::ptrdiff_t>(index); };
    m_chunks.erase(m_chunks.begin() + chunkOffset(eraseFrom),
                   m_chunks.begin() + chunkOffset(eraseTo));
    m_firstLine.erase(m_firstLine.begin() + chunkOffset(eraseFrom),
                      m_firstLine.begin() + chunkOffset(eraseTo));
    // When the first chunk went whole, the chunk now in its place begins at `first`, and the
    // number kept for that place went with it. Chunks before it did not move.
    const size_t placeChunk = static_cast<size_t>(place.chunk);
    if (eraseFrom == placeChunk && placeChunk < m_firstLine.size())
        m_firstLine[placeChunk] = first;
    m_validThrough = std::min({m_validThrough, place.chunk, SpanCount() - 1});
}

void LineStore::Chunk::DropEndings() {
    std::string text;
    std::vector<uint32_t> starts;
    const int lines = LineCount();
    text.reserve(Size());
    starts.reserve(static_cast<size_t>(lines));
    for (int i = 0; i < lines; ++i) {
        starts.push_back(static_cast<uint32_t>(text.size()));
        text.append(Text().substr(Start(i), LineEnd(i) - Start(i)));
    }
    owned = std::move(text);
    ownedStarts = std::move(starts);
    borrowed = nullptr;
    borrowedSize = 0;
    borrowedStarts = nullptr;
    borrowedLines = 0;
    endings = false;
    ReleaseBlockWhenUnused();
}

LineStore::Chunk LineStore::CopyOfLines(const Chunk& chunk, int line, int count) {
    Chunk copy;
    if (chunk.endings) {
        std::string text;
        std::vector<uint32_t>& starts = copy.Starts();
        starts.reserve(static_cast<size_t>(count));
        for (int i = line; i < line + count; ++i) {
            starts.push_back(static_cast<uint32_t>(text.size()));
            text.append(chunk.Text().substr(chunk.Start(i), chunk.LineEnd(i) - chunk.Start(i)));
        }
        copy.owned = std::move(text);
        return copy;
    }
    const size_t from = chunk.Start(line);
    copy.owned.assign(chunk.Text().substr(from, chunk.LineEnd(line + count - 1) - from));
    std::vector<uint32_t>& starts = copy.Starts();
    starts.reserve(static_cast<size_t>(count));
    for (int i = line; i < line + count; ++i)
        starts.push_back(static_cast<uint32_t>(chunk.Start(i) - from));
    return copy;
}

void LineStore::AppendChunk(Chunk chunk) {
    chunk.LeaveStoreBlocks();
    m_firstLine.push_back(m_lineCount);
    m_lineCount += chunk.LineCount();
    m_chunks.push_back(std::move(chunk));
    m_validThrough = SpanCount() - 1;
}

LineStore LineStore::TakeLines(int first, int count) {
    LineStore taken;
    const Place place = Locate(first);
    count = std::min(count, m_lineCount - first);
    if (place.chunk < 0 || count <= 0 || count >= m_lineCount)
        return taken;
    // Copies of the chunks share their bytes until one side changes them; the erasing below then
    // leaves the taken store the only holder of the whole chunks.
    int line = place.line;
    for (size_t index = static_cast<size_t>(place.chunk); taken.m_lineCount < count; ++index) {
        const Chunk& chunk = m_chunks[index];
        const int here = std::min(count - taken.m_lineCount, chunk.LineCount() - line);
        taken.AppendChunk(here == chunk.LineCount() ? chunk : CopyOfLines(chunk, line, here));
        line = 0;
    }
    EraseLines(first, count);
    return taken;
}

void LineStore::PutLinesAfter(int y, LineStore lines) {
    ++m_changeCount;
    const Place place = Locate(y);
    if (place.chunk < 0 || lines.m_lineCount == 0)
        return;
    const size_t index = static_cast<size_t>(place.chunk);
    std::vector<Chunk> added;
    added.reserve(lines.m_chunks.size() + 1);
    for (Chunk& chunk : lines.m_chunks) {
        chunk.LeaveStoreBlocks();
        added.push_back(std::move(chunk));
    }
    // The lines after y in its chunk follow the new ones in a chunk of their own.
    Chunk& chunk = m_chunks[index];
    const int after = chunk.LineCount() - place.line - 1;
    if (after > 0) {
        added.push_back(CopyOfLines(chunk, place.line + 1, after));
        EraseLinesOfChunk(chunk, place.line + 1, after);
    }
    const auto at = static_cast<std::ptrdiff_t>(index) + 1;
    m_chunks.insert(m_chunks.begin() + at, std::make_move_iterator(added.begin()),
                    std::make_move_iterator(added.end()));
    m_firstLine.insert(m_firstLine.begin() + at, added.size(), 0);
    m_lineCount += lines.m_lineCount;
    LineCountChanged(place.chunk);
}

size_t LineStore::FindLineBreak(std::string_view text, size_t from) {
    // A plain scan: find_first_of looks each byte up in the set of two with a call of its own.
    for (size_t i = from; i < text.size(); ++i) {
        if (text[i] == '\n' || text[i] == '\r')
            return i;
    }
    return std::string_view::npos;
}

void LineStore::InsertLinesAfter(int y, std::string_view text, bool lineFeedOnly) {
    ++m_changeCount;
    const Place place = Locate(y);
    if (place.chunk < 0)
        return;
    const size_t index = static_cast<size_t>(place.chunk);
    // The lines after y in its chunk are taken out and put back after the new ones.
    std::string rest;
    std::vector<uint32_t> restStarts;
    {
        Chunk& chunk = m_chunks[index];
        std::string& bytes = chunk.Own();
        const size_t cut = chunk.LineEnd(place.line);
        rest.assign(bytes, cut);
        restStarts.assign(chunk.Starts().begin() + place.line + 1, chunk.Starts().end());
        for (uint32_t& start : restStarts)
            start -= static_cast<uint32_t>(cut);
        bytes.resize(cut);
        chunk.Starts().resize(static_cast<size_t>(place.line) + 1);
    }
    // The new lines fill up y's chunk and then new chunks of the usual size.
    std::vector<Chunk> added;
    const auto current = [&]() -> Chunk& { return added.empty() ? m_chunks[index] : added.back(); };
    BreakFinder breaks(text, lineFeedOnly);
    int newLines = 0;
    size_t pos = 0;
    for (bool done = false; !done;) {
        if (current().Size() >= kChunkBytes || current().LineCount() >= kSplitLines) {
            added.emplace_back();
            added.back().owned.reserve(kChunkBytes);
        }
        Chunk& chunk = current();
        std::string& bytes = chunk.Own();
        std::vector<uint32_t>& starts = chunk.Starts();
        // Whole lines into this chunk until it is full.
        while (!done && (starts.empty() ||
                         (bytes.size() < kChunkBytes && starts.size() < size_t{kSplitLines}))) {
            starts.push_back(static_cast<uint32_t>(bytes.size()));
            ++newLines;
            const size_t end = breaks.Next(pos);
            bytes.append(text.substr(pos, end == std::string_view::npos ? end : end - pos));
            done = end == std::string_view::npos;
            if (!done)
                pos = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' &&
                                     !lineFeedOnly
                                 ? 2
                                 : 1);
        }
    }
    Chunk& last = current();
    const uint32_t offset = static_cast<uint32_t>(last.owned.size());
    for (const uint32_t start : restStarts)
        last.Starts().push_back(start + offset);
    last.owned += rest;
    const size_t addedCount = added.size();
    m_chunks.insert(m_chunks.begin() + static_cast<std::ptrdiff_t>(index) + 1,
                    std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
    m_firstLine.insert(m_firstLine.begin() + static_cast<std::ptrdiff_t>(index) + 1, addedCount, 0);
    m_lineCount += newLines;
    LineCountChanged(place.chunk);
    // The last chunk may hold many lines put back; y's chunk may have taken one long line.
    SplitChunkIfLarge(static_cast<int>(index + addedCount));
    SplitChunkIfLarge(place.chunk);
}

void LineStore::ReplaceLines(const LineTexts& texts) {
    ++m_changeCount;
    // Each chunk holding some of the lines, with the lines of `texts` it holds and the bytes it
    // will have.
    struct Rebuild {
        int chunk;
        int firstLine;
        size_t first;
        size_t last;
        size_t size;
    };
    std::vector<Rebuild> rebuilds;
    size_t total = 0;
    for (size_t next = 0; next < texts.Count();) {
        const Place place = Locate(texts.Line(next));
        if (place.chunk < 0) {
            ++next;
            continue;
        }
        const Chunk& chunk = m_chunks[static_cast<size_t>(place.chunk)];
        const int firstLine = texts.Line(next) - place.line;
        const int lines = chunk.LineCount();
        size_t last = next;
        size_t size = chunk.Size();
        while (last < texts.Count() && texts.Line(last) < firstLine + lines) {
            const int line = texts.Line(last) - firstLine;
            size = size - (chunk.LineEnd(line) - chunk.Start(line)) + texts.Text(last).size();
            ++last;
        }
        rebuilds.push_back({place.chunk, firstLine, next, last, size});
        total += RebuiltBytes(size, lines);
        next = last;
    }
    // The rebuilt chunks' offsets and bytes go one after the other into shared blocks of a few
    // megabytes (huge pages, so that a replacement all over a large file does not fault on every
    // small page of its new text); a chunk lets go of its block once it changes again, and the
    // block goes with the last chunk that uses it.
    PageUsers pageUsers = CountPageUsers();
    std::shared_ptr<char[]> block;
    size_t blockFree = 0;
    char* at = nullptr;
    std::vector<int> grown;
    for (const Rebuild& rebuild : rebuilds) {
        Chunk& chunk = m_chunks[static_cast<size_t>(rebuild.chunk)];
        const int firstLine = rebuild.firstLine;
        const int lines = chunk.LineCount();
        const size_t bytesNeeded = RebuiltBytes(rebuild.size, lines);
        if (bytesNeeded > blockFree) {
            const size_t size = std::max(bytesNeeded, std::min(total, kRebuiltBlockBytes));
            block = MakeBlock(size);
            at = block.get();
            blockFree = size;
        }
        uint32_t* const starts = reinterpret_cast<uint32_t*>(at);
        char* const bytes = at + static_cast<size_t>(lines) * sizeof(uint32_t);
        at += bytesNeeded;
        blockFree -= bytesNeeded;
        total -= bytesNeeded;
        // Runs of unchanged lines are copied whole, their starts moved by what came before.
        const std::string_view old = chunk.Text();
        const uint32_t* const oldStarts = chunk.StartsData();
        size_t used = 0;
        int line = 0;
        const auto copyUnchanged = [&](int upTo) {
            if (upTo <= line)
                return;
            if (chunk.endings) {
                // Line by line, leaving their endings behind.
                for (; line < upTo; ++line) {
                    const size_t from = oldStarts[line];
                    const size_t length = chunk.LineEnd(line) - from;
                    starts[line] = static_cast<uint32_t>(used);
                    std::memcpy(bytes + used, old.data() + from, length);
                    used += length;
                }
                return;
            }
            const size_t from = oldStarts[line];
            const size_t to = chunk.LineEnd(upTo - 1);
            const uint32_t shift = static_cast<uint32_t>(used - from);
            for (int i = line; i < upTo; ++i)
                starts[i] = oldStarts[i] + shift;
            std::memcpy(bytes + used, old.data() + from, to - from);
            used += to - from;
            line = upTo;
        };
        for (size_t i = rebuild.first; i < rebuild.last; ++i) {
            copyUnchanged(texts.Line(i) - firstLine);
            starts[line] = static_cast<uint32_t>(used);
            const std::string_view text = texts.Text(i);
            std::memcpy(bytes + used, text.data(), text.size());
            used += text.size();
            ++line;
        }
        copyUnchanged(lines);
        if (chunk.block == nullptr) {
            pageUsers.Use(chunk.borrowed, chunk.borrowedSize, -1);
            pageUsers.Use(chunk.borrowedStarts, chunk.borrowedLines * sizeof(uint32_t), -1);
        }
        chunk.owned = CopyOnWrite<std::string>();
        chunk.ownedStarts = CopyOnWrite<std::vector<uint32_t>>();
        chunk.borrowed = bytes;
        chunk.borrowedSize = used;
        chunk.borrowedStarts = starts;
        chunk.borrowedLines = static_cast<uint32_t>(lines);
        chunk.endings = false;
        chunk.block = block;
        if (chunk.Size() > kSplitBytes)
            grown.push_back(rebuild.chunk);
    }
    DropUnusedBlocks(pageUsers);
    // From the last, so that splitting one does not move those still to come.
    for (auto grownAt = grown.rbegin(); grownAt != grown.rend(); ++grownAt)
        SplitChunkUntilSmall(*grownAt);
}

void LineStore::SplitChunkUntilSmall(int index) {
    const size_t before = m_chunks.size();
    SplitChunkIfLarge(index);
    if (m_chunks.size() == before)
        return;
    SplitChunkUntilSmall(index + 1);
    SplitChunkUntilSmall(index);
}

void LineStore::SplitLine(int x, int y) {
    ++m_changeCount;
    const Place place = Locate(y);
    if (place.chunk < 0 || x < 0 || x > LineLength(y))
        return;
    Chunk& chunk = m_chunks[static_cast<size_t>(place.chunk)];
    const size_t line = static_cast<size_t>(place.line);
    chunk.Starts().insert(chunk.Starts().begin() + static_cast<std::ptrdiff_t>(line) + 1,
                          chunk.Starts()[line] + static_cast<uint32_t>(x));
    ++m_lineCount;
    LineCountChanged(place.chunk);
    SplitChunkIfLarge(place.chunk);
}

void LineStore::JoinWithNext(int y) {
    ++m_changeCount;
    const Place place = Locate(y);
    if (place.chunk < 0 || y + 1 >= m_lineCount)
        return;
    const size_t index = static_cast<size_t>(place.chunk);
    Chunk& chunk = m_chunks[index];
    if (place.line + 1 < chunk.LineCount()) {
        // The next line's bytes already follow this line's: only its start goes.
        chunk.Starts().erase(chunk.Starts().begin() + place.line + 1);
    } else {
        // Line y ends its chunk, so the next chunk's first line moves over to its end.
        Chunk& next = m_chunks[index + 1];
        const size_t length = next.LineEnd(0);
        chunk.Own().append(next.Text().substr(0, length));
        next.Own().erase(0, length);
        next.Starts().erase(next.Starts().begin());
        for (uint32_t& start : next.Starts())
            start -= static_cast<uint32_t>(length);
        if (next.Starts().empty()) {
            m_chunks.erase(m_chunks.begin() + static_cast<std::ptrdiff_t>(index) + 1);
            m_firstLine.erase(m_firstLine.begin() + static_cast<std::ptrdiff_t>(index) + 1);
        }
    }
    --m_lineCount;
    LineCountChanged(place.chunk);
    SplitChunkIfLarge(place.chunk);
}

void LineStore::SplitChunkIfLarge(int index) {
    Chunk& chunk = m_chunks[static_cast<size_t>(index)];
    const int lines = chunk.LineCount();
    if (lines < 2 || (chunk.Size() <= kSplitBytes && lines <= kSplitLines))
        return;
    std::string& text = chunk.Own();
    // Split at the line boundary nearest the middle of the bytes (or of the lines, when the
    // bytes are few), keeping at least one line on each side.
    int middle = lines / 2;
    if (text.size() > kSplitBytes) {
        const auto found = std::upper_bound(chunk.Starts().begin() + 1, chunk.Starts().end(),
                                            static_cast<uint32_t>(text.size() / 2));
        middle = std::clamp(static_cast<int>(found - chunk.Starts().begin()) - 1, 1, lines - 1);
    }
    Chunk second;
    const uint32_t offset = chunk.Starts()[static_cast<size_t>(middle)];
    second.owned.assign(text, offset);
    second.Starts().assign(chunk.Starts().begin() + middle, chunk.Starts().end());
    for (uint32_t& start : second.Starts())
        start -= offset;
    text.resize(offset);
    text.shrink_to_fit();
    chunk.Starts().resize(static_cast<size_t>(middle));
    chunk.Starts().shrink_to_fit();
    m_chunks.insert(m_chunks.begin() + index + 1, std::move(second));
    m_firstLine.insert(m_firstLine.begin() + index + 1, 0);
    m_validThrough = std::min(m_validThrough, index);
}

void LineStore::Clear() {
    ++m_changeCount;
    m_chunks.clear();
    m_lineTables.clear();
    m_blockFilling = false;
    m_lineTableNext = nullptr;
    m_lineTableFree = 0;
    m_block.reset();
    m_blockSize = 0;
    m_blockUsed = 0;
    m_appendingToBlock = false;
    m_firstLine.clear();
    m_lineCount = 0;
    m_validThrough = -1;
    m_lastChunk = 0;
}

void LineStore::CloseLastChunk() {
    if (m_chunks.empty())
        return;
    // The offsets move to a table of their exact size; the roomy one they were gathered in is
    // kept for the next chunk, so that building costs one allocation a chunk.
    std::vector<uint32_t>& starts = m_chunks.back().Starts();
    std::vector<uint32_t> exact(starts.begin(), starts.end());
    m_spareStarts = std::move(starts);
    m_spareStarts.clear();
    starts = std::move(exact);
}

void LineStore::AddChunk(Chunk chunk) {
    chunk.Starts() = std::move(m_spareStarts);
    chunk.Starts().clear();
    chunk.Starts().reserve(kStartsGuess);
    m_chunks.push_back(std::move(chunk));
    m_firstLine.push_back(m_lineCount);
    m_validThrough = SpanCount() - 1;
}

void LineStore::ReserveForAppending(size_t bytes) {
    if (bytes == 0 || !m_chunks.empty())
        return;
    m_block = MakeBlock(bytes);
    m_blockSize = bytes;
    m_blockUsed = 0;
    m_appendingToBlock = true;
}

char* LineStore::ReserveBlock(size_t bytes) {
    if (bytes == 0 || !m_chunks.empty())
        return nullptr;
    UseBlock(MakeBlock(bytes), bytes);
    return m_block.get();
}

void LineStore::UseBlock(std::shared_ptr<char[]> block, size_t bytes) {
    ++m_changeCount;
    if (bytes == 0 || !m_chunks.empty())
        return;
    m_block = std::move(block);
    m_blockSize = bytes;
    m_blockUsed = bytes;
    m_appendingToBlock = false;
    m_blockFilling = true;
    // Room for the chunks of a file of usual lines, so that the list is not copied as it grows.
    m_chunks.reserve(bytes / kChunkBytes + 1);
    m_firstLine.reserve(bytes / kChunkBytes + 1);
}

void LineStore::AppendLinesInBlock(const char* text, size_t size, const uint32_t* starts,
                                   size_t count) {
    ++m_changeCount;
    if (count == 0)
        return;
    if (m_lineTableFree < count) {
        // Line tables are kept in blocks of huge pages too: one small allocation a chunk would
        // cost a page fault every thousand lines.
        const size_t entries = std::max(count, kLineTableEntries);
        KeepLineTable(MakeLineTable(entries), entries);
        m_lineTableNext = reinterpret_cast<uint32_t*>(m_lineTables.back().block.get());
        m_lineTableFree = entries;
    }
    uint32_t* const table = m_lineTableNext;
    std::memcpy(table, starts, count * sizeof(uint32_t));
    m_lineTableNext += count;
    m_lineTableFree -= count;
    AppendLinesWithKeptStarts(text, size, table, count);
}

std::unique_ptr<char[]> LineStore::MakeLineTable(size_t entries) {
    return MakeBlock(entries * sizeof(uint32_t));
}

void LineStore::KeepLineTable(std::unique_ptr<char[]> table, size_t entries) {
    m_lineTables.push_back({std::move(table), entries * sizeof(uint32_t)});
}

void LineStore::AppendLinesWithKeptStarts(const char* text, size_t size, const uint32_t* starts,
                                          size_t count, bool endings) {
    ++m_changeCount;
    if (count == 0)
        return;
    Chunk chunk;
    if (text != nullptr) {
        chunk.borrowed = text;
        chunk.borrowedSize = size;
    }
    chunk.borrowedStarts = starts;
    chunk.borrowedLines = static_cast<uint32_t>(count);
    chunk.endings = endings && count > 1;
    m_chunks.push_back(std::move(chunk));
    m_firstLine.push_back(m_lineCount);
    m_lineCount += static_cast<int>(count);
    m_validThrough = SpanCount() - 1;
}

void LineStore::AppendEmptyLine() {
    ++m_changeCount;
    if (m_chunks.empty() || m_chunks.back().Size() >= kChunkBytes) {
        CloseLastChunk();
        Chunk chunk;
        if (m_appendingToBlock)
            chunk.borrowed = m_block.get() + m_blockUsed;
        else
            chunk.owned.reserve(kChunkBytes);
        AddChunk(std::move(chunk));
    }
    Chunk& chunk = m_chunks.back();
    chunk.Starts().push_back(static_cast<uint32_t>(chunk.Size()));
    ++m_lineCount;
}

void LineStore::AppendToLastLine(std::string_view bytes) {
    ++m_changeCount;
    Chunk& last = m_chunks.back();
    if (last.borrowed != nullptr && last.block == nullptr && m_appendingToBlock) {
        if (m_blockUsed + bytes.size() <= m_blockSize) {
            std::memcpy(m_block.get() + m_blockUsed, bytes.data(), bytes.size());
            m_blockUsed += bytes.size();
            last.borrowedSize += bytes.size();
            return;
        }
        // More text than the block was sized for (the file grew): carry on in owned chunks.
        m_appendingToBlock = false;
    }
    last.Own();
    if (last.owned.size() + bytes.size() > last.owned.capacity() && last.LineCount() > 1) {
        // The chunk is full: the last line moves, with what it holds so far, to a new chunk.
        const size_t start = last.Starts().back();
        Chunk chunk;
        chunk.owned.reserve(std::max(kChunkBytes, last.owned.size() - start + bytes.size()));
        chunk.owned.assign(last.owned.Get(), start);
        last.owned.resize(start);
        last.Starts().pop_back();
        --m_lineCount;
        CloseLastChunk();
        AddChunk(std::move(chunk));
        m_chunks.back().Starts().push_back(0);
        ++m_lineCount;
    }
    m_chunks.back().Own().append(bytes);
}

void LineStore::TrimLastLine(size_t count) {
    ++m_changeCount;
    Chunk& chunk = m_chunks.back();
    count = std::min(count, chunk.Size() - chunk.Start(chunk.LineCount() - 1));
    if (chunk.borrowed != nullptr && chunk.block == nullptr && m_appendingToBlock) {
        // The last chunk's bytes end where the block's used part ends.
        chunk.borrowedSize -= count;
        m_blockUsed -= count;
        return;
    }
    std::string& text = chunk.Own();
    text.resize(text.size() - count);
}

int LineStore::LastByteOfLastLine() const {
    if (m_chunks.empty())
        return -1;
    const Chunk& chunk = m_chunks.back();
    if (chunk.Size() == chunk.Start(chunk.LineCount() - 1))
        return -1;
    return static_cast<unsigned char>(chunk.Text().back());
}

void LineStore::FinishAppending() {
    m_appendingToBlock = false;
    m_blockFilling = false;
    CloseLastChunk();
    m_spareStarts = {};
    if (!m_chunks.empty() && m_chunks.back().owned.capacity() > 2 * m_chunks.back().owned.size())
        m_chunks.back().owned.shrink_to_fit();
}

LineStore LineStore::SharedCopy() const {
    LineStore copy(*this);
    // Only this store may go on filling the loading block and its line tables.
    copy.m_appendingToBlock = false;
    copy.m_spareStarts = {};
    copy.m_lineTableNext = nullptr;
    copy.m_lineTableFree = 0;
    return copy;
}

LineStore::Span LineStore::GetSpan(int index) const {
    if (index < 0 || index >= SpanCount())
        return {};
    const Chunk& chunk = m_chunks[static_cast<size_t>(index)];
    return {FirstLineOf(index), chunk.LineCount(), chunk.Text(), chunk.StartsData(),
            chunk.endings};
}
