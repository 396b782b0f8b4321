#pragma once

#include "core/CopyOnWrite.h"
#include "document/LineTexts.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The text of a document as a sequence of lines, each a run of bytes without its line ending.
//
// Lines live in chunks of a few kilobytes: each chunk holds the bytes of consecutive lines back to
// back and the offset at which each line starts. A large file therefore costs its bytes plus four
// bytes a line, and an edit moves at most one chunk's bytes. Line numbers are found through the
// first line of every chunk, kept valid up to the last chunk whose line count changed; a lookup
// near the last one visited or near an edit costs a few steps.
//
// A file being read goes into one block of memory sized for it, which the chunks then point into
// (one allocation, few page faults); a chunk takes a copy of its bytes the first time it changes.
// The block may also be the file's own bytes as they are (a FileSnapshot), line endings and all:
// its chunks then find where each line ends by looking before the next one's start.
// The chunks' bytes and offsets are shared with the store's copies (SharedCopy) until they change,
// so a copy for another thread costs a reference count a chunk.
//
// Every chunk holds at least one line. The store itself may be empty (while a file loads); the
// document keeps at least one line in it.
class LineStore {
public:
    LineStore();
    LineStore(LineStore&&) noexcept = default;
    LineStore& operator=(LineStore&&) noexcept = default;

    int LineCount() const { return m_lineCount; }
    // The line's bytes; valid until the next change to the store.
    std::string_view Line(int y) const;
    int LineLength(int y) const { return static_cast<int>(Line(y).size()); }

    // Inserts one byte into line y before column x; never splits the line, whatever the byte.
    void InsertChar(int x, int y, char c);
    void InsertText(int x, int y, std::string_view text);
    void EraseChar(int x, int y);
    // Erases `count` bytes of line y from column x (never past the line's end).
    void EraseText(int x, int y, int count);
    // Removes lines first to first + count - 1 entirely; at least one line must remain.
    void EraseLines(int first, int count);
    // Inserts the lines of `text` after line y: it is cut at each line break (CR LF, a lone CR or
    // a lone LF; only at a line feed with lineFeedOnly, a carriage return then being a character),
    // so a text with n breaks adds n + 1 lines, the last being what follows the last break
    // (possibly nothing).
    void InsertLinesAfter(int y, std::string_view text, bool lineFeedOnly = false);
    // Takes lines first to first + count - 1 out into a store of their own, as EraseLines removes
    // them: their chunks move over whole, where the lines cover them, and are copied otherwise.
    LineStore TakeLines(int first, int count);
    // Puts the lines of another store after line y, moving its chunks over whole.
    void PutLinesAfter(int y, LineStore lines);
    // Gives lines new texts (without line breaks), the lines in ascending order: each chunk that
    // holds some of them is built again once, however many of its lines change.
    void ReplaceLines(const LineTexts& texts);
    // The index of the first CR or LF in text at or after `from`, or npos.
    static size_t FindLineBreak(std::string_view text, size_t from);
    // The bytes of line y from column x onward become a new line after it.
    void SplitLine(int x, int y);
    // Line y + 1 is appended to line y and removed.
    void JoinWithNext(int y);
    // Removes every line (the store is then empty).
    void Clear();

    // A copy of the text that costs next to nothing to take: both stores share every chunk
    // until one of them changes it. The copy may be read on another thread while this store
    // goes on changing; it never reads or writes what this store's next edits touch.
    LineStore SharedCopy() const;
    // Goes up with every change to the text, so that a change since some moment is seen by
    // comparing two numbers.
    uint64_t ChangeCount() const { return m_changeCount; }

    // Building at the end, as a file is read: room for about `bytes` bytes of text (optional),
    // a new empty last line, and bytes added to it.
    void ReserveForAppending(size_t bytes);
    void AppendEmptyLine();
    void AppendToLastLine(std::string_view bytes);
    // Drops the last `count` bytes of the last line (a carriage return before a line feed).
    void TrimLastLine(size_t count);
    // The last byte of the last line, or -1 when it is empty or there is no line.
    int LastByteOfLastLine() const;
    // Releases spare capacity left over from building.
    void FinishAppending();

    // Building from a file read straight into memory: a block of `bytes` (the store keeps it),
    // into which the reader puts the text, and then runs of whole lines of it added at the end.
    // The run's lines are back to back without line endings, `starts` saying where each begins;
    // the store points into the block until a line of the run changes. Returns null for 0 bytes.
    char* ReserveBlock(size_t bytes);
    // Or a block of `bytes` that is already filled (the file's bytes as they are), which the store
    // holds on to until no chunk points into it.
    void UseBlock(std::shared_ptr<char[]> block, size_t bytes);
    void AppendLinesInBlock(const char* text, size_t size, const uint32_t* starts, size_t count);
    // Threads that split a file's lines write the offsets straight into line tables of their
    // own: a table for `entries` offsets (any thread may make one), which the store keeps once it
    // is handed over, and runs of lines whose `starts` lie in a table the store keeps, which the
    // chunk uses as they are. With `endings`, each line of the run but the last is followed in
    // `text` by its line ending (a line feed, or a carriage return and a line feed), as in a file.
    static std::unique_ptr<char[]> MakeLineTable(size_t entries);
    void KeepLineTable(std::unique_ptr<char[]> table, size_t entries);
    void AppendLinesWithKeptStarts(const char* text, size_t size, const uint32_t* starts,
                                   size_t count, bool endings = false);
    // Where the line that starts at `start` in text ends when the next begins at `next` after
    // the first's line ending: before the line feed, and the carriage return before it.
    static size_t EndBeforeNext(const char* text, size_t start, size_t next) {
        const size_t end = next - 1;
        return end > start && text[end - 1] == '\r' ? end - 1 : end;
    }
    // What a run of lines added at once should hold at most, so that edits stay cheap.
    static constexpr size_t kChunkBytes = 16 * 1024;
    static constexpr int kChunkLines = 4096;

    // A run of consecutive lines stored together, for whole-text scans (searching, saving).
    struct Span {
        int firstLine = 0;
        int lineCount = 0;
        // The lines' bytes back to back, without line endings, or with them (`endings`: each
        // line but the last followed by its line feed, and a carriage return before it or not).
        std::string_view text;
        // Where each line starts in text.
        const uint32_t* starts = nullptr;
        bool endings = false;

        // Where line i ends in text.
        size_t LineEnd(int i) const {
            if (i + 1 >= lineCount)
                return text.size();
            return endings ? EndBeforeNext(text.data(), starts[i], starts[i + 1]) : starts[i + 1];
        }
        std::string_view Line(int i) const {
            return text.substr(starts[i], LineEnd(i) - starts[i]);
        }
    };
    int SpanCount() const { return static_cast<int>(m_chunks.size()); }
    Span GetSpan(int index) const;
    // The index of the span holding line y.
    int SpanOfLine(int y) const { return Locate(y).chunk; }

private:
    LineStore(const LineStore&) = default;

    struct Chunk {
        // The bytes are either `owned` or, until the chunk first changes, `borrowedSize` bytes of
        // the loading block from `borrowed`.
        CopyOnWrite<std::string> owned;
        const char* borrowed = nullptr;
        size_t borrowedSize = 0;
        // The offsets at which the lines start: `ownedStarts`, or until the chunk's lines first
        // change, `borrowedLines` entries of one of the store's line tables from `borrowedStarts`.
        CopyOnWrite<std::vector<uint32_t>> ownedStarts;
        const uint32_t* borrowedStarts = nullptr;
        uint32_t borrowedLines = 0;
        // The block that `borrowed` or `borrowedStarts` point into when it is not one the store
        // keeps itself (a block of rebuilt chunks): held until neither does.
        std::shared_ptr<const char[]> block;
        // The borrowed bytes hold each line's ending after it, but the last's (a file's bytes
        // as they are).
        bool endings = false;

        std::string_view Text() const {
            return borrowed != nullptr ? std::string_view(borrowed, borrowedSize)
                                       : std::string_view(owned.Get());
        }
        size_t Size() const { return borrowed != nullptr ? borrowedSize : owned.size(); }
        std::string& Own() {
            if (endings)
                DropEndings();
            if (borrowed != nullptr) {
                owned.assign(borrowed, borrowedSize);
                borrowed = nullptr;
                borrowedSize = 0;
                ReleaseBlockWhenUnused();
            }
            return owned.Edit();
        }
        std::vector<uint32_t>& Starts() {
            if (endings)
                DropEndings();
            if (borrowedStarts != nullptr) {
                ownedStarts.assign(borrowedStarts, borrowedStarts + borrowedLines);
                borrowedStarts = nullptr;
                borrowedLines = 0;
                ReleaseBlockWhenUnused();
            }
            return ownedStarts.Edit();
        }
        // Before the chunk moves to another store: a copy of what it borrows from its store's
        // loading block or line tables (those it holds no block for), which that store keeps.
        void LeaveStoreBlocks() {
            if (block != nullptr)
                return;
            if (borrowed != nullptr)
                Own();
            if (borrowedStarts != nullptr)
                Starts();
        }
        void ReleaseBlockWhenUnused() {
            if (borrowed == nullptr && borrowedStarts == nullptr)
                block.reset();
        }
        const uint32_t* StartsData() const {
            return borrowedStarts != nullptr ? borrowedStarts : ownedStarts.data();
        }
        int LineCount() const {
            return static_cast<int>(borrowedStarts != nullptr ? borrowedLines : ownedStarts.size());
        }
        size_t Start(int i) const { return StartsData()[i]; }
        size_t LineEnd(int i) const {
            if (i + 1 >= LineCount())
                return Size();
            return endings ? EndBeforeNext(Text().data(), Start(i), Start(i + 1)) : Start(i + 1);
        }
        // Takes a copy of the lines without their endings, as a chunk that changes holds them.
        void DropEndings();
    };
    struct Place {
        int chunk;
        int line; // within the chunk
    };

    Place Locate(int y) const;
    int FirstLineOf(int chunk) const;
    void LineCountChanged(int chunk);
    void ShiftStarts(Chunk& chunk, int afterLine, int64_t delta);
    static void EraseLinesOfChunk(Chunk& chunk, int line, int count);
    void SplitChunkIfLarge(int chunk);
    // Splits it again and again until every part is small enough.
    void SplitChunkUntilSmall(int chunk);
    void CloseLastChunk();
    void AddChunk(Chunk chunk);
    // Adds a chunk of lines at the end as it is (but see Chunk::LeaveStoreBlocks).
    void AppendChunk(Chunk chunk);
    // Lines `line` to `line + count - 1` of a chunk as a chunk of their own.
    static Chunk CopyOfLines(const Chunk& chunk, int line, int count);
    // Which pages of the store's own blocks chunks use (see LineStore.cpp).
    class PageUsers;
    PageUsers CountPageUsers() const;
    // Lets go of the loading block and the line tables that no chunk uses any more.
    void DropUnusedBlocks(const PageUsers& users);

    std::vector<Chunk> m_chunks;
    // The block a file was read into, and how much of it is used while reading goes on.
    std::shared_ptr<char[]> m_block;
    size_t m_blockSize = 0;
    size_t m_blockUsed = 0;
    bool m_appendingToBlock = false;
    // Whether the file is still being read into m_block (parts of it no chunk uses yet may
    // still be filled).
    bool m_blockFilling = false;
    std::vector<uint32_t> m_spareStarts;
    // Blocks of line tables that chunks borrow, and the free part of the last one.
    struct LineTable {
        std::shared_ptr<char[]> block;
        size_t bytes = 0;
    };
    std::vector<LineTable> m_lineTables;
    uint32_t* m_lineTableNext = nullptr;
    size_t m_lineTableFree = 0;
    int m_lineCount = 0;
    // m_firstLine[c] is the number of the first line of chunk c, for every c <= m_validThrough.
    mutable std::vector<int> m_firstLine;
    mutable int m_validThrough = -1;
    mutable int m_lastChunk = 0;
    uint64_t m_changeCount = 0;
};
