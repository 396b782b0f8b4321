#include "search/DocumentFinder.h"

#include "core/Clock.h"
#include "core/TextEncoding.h"
#include "document/Document.h"
#include "document/DocumentSelection.h"
#include "document/LineTexts.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {

TextPosition Caret(const Document& document) {
    const DocumentCursor& cursor = document.Cursor();
    const int y = std::clamp(cursor.y, 0, document.LineCount() - 1);
    return {std::clamp(cursor.x, 0, document.LineLength(y)), y};
}

void PutCaret(Document& document, TextPosition position) {
    DocumentSelection(document).SetCursor(position.x, position.y, false);
}

TextPosition DocumentEnd(const Document& document) {
    const int last = document.LineCount() - 1;
    return {document.LineLength(last), last};
}

// One undo group for a replacement, unless the caller (a macro played back) already opened one:
// groups do not nest, and starting one would end the caller's.
class UndoGroupScope {
public:
    explicit UndoGroupScope(Document& document)
        : m_document(document), m_opened(!document.InUndoGroup()) {
        if (m_opened)
            m_document.StartUndoGroup();
    }
    ~UndoGroupScope() { End(); }
    UndoGroupScope(const UndoGroupScope&) = delete;
    UndoGroupScope& operator=(const UndoGroupScope&) = delete;
    void End() {
        if (m_opened)
            m_document.EndUndoGroup();
        m_opened = false;
    }

private:
    Document& m_document;
    bool m_opened;
};

// The undo records that replacing match after match with a deletion and an insertion would make,
// followed just far enough to know where the caret goes after Undo (the end of the first record's
// text put back, or the start of its insertion) and after Redo (where the last record left it).
class RecordTrail {
public:
    void Deleted(int x, int y, int length) { Add(true, x, y, length); }
    void Inserted(int x, int y, int length) { Add(false, x, y, length); }
    TextPosition UndoShow() const {
        return {m_first.deletion ? m_first.x + m_first.length : m_first.x, m_first.y};
    }
    TextPosition RedoShow() const {
        return {m_last.deletion ? m_last.x : m_last.x + m_last.length, m_last.y};
    }

private:
    struct Step {
        bool deletion = false;
        int x = 0;
        int y = 0;
        int length = 0;
    };
    void Add(bool deletion, int x, int y, int length) {
        // A deletion at the column of the one before, or an insertion just after the one before,
        // continues that record.
        if (m_count > 0 && m_last.deletion == deletion && m_last.y == y &&
            x == (deletion ? m_last.x : m_last.x + m_last.length)) {
            m_last.length += length;
            if (m_count == 1)
                m_first = m_last;
            return;
        }
        m_last = {deletion, x, y, length};
        if (m_count++ == 0)
            m_first = m_last;
    }

    Step m_first;
    Step m_last;
    int m_count = 0;
};

bool HoldsLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

} // namespace

DocumentFinder::DocumentFinder(Reporter report) : m_report(std::move(report)) {}

std::unique_ptr<RegexPattern> DocumentFinder::Compile(const Document& document,
                                                      std::string_view findText,
                                                      const SearchOptions& options) const {
    std::string message;
    auto pattern = CompileSearchPattern(findText, options, &message, document.GetEncoding());
    if (!pattern)
        m_report(message, false);
    return pattern;
}

std::optional<DocumentFinder::Match> DocumentFinder::Search(const Document& document,
                                                            const RegexPattern& pattern,
                                                            TextPosition from, bool backwards,
                                                            bool wholeWord) {
    Match match;
    int line = -1;
    match.count =
        document.FindInDocument(pattern, from.x, from.y, backwards, wholeWord, match.vector, &line);
    if (match.count <= 0)
        return std::nullopt;
    match.start = {match.vector[0], line};
    match.end = {match.vector[1], line};
    return match;
}

std::optional<DocumentFinder::Match>
DocumentFinder::MatchExactly(const Document& document, const RegexPattern& pattern,
                             TextPosition start, TextPosition end, bool wholeWord) {
    if (start.y != end.y || start.y < 0 || start.y >= document.LineCount())
        return std::nullopt;
    Match match;
    match.count = FindRegexMatch(pattern, document.GetLine(start.y), start.x, match.vector.data(),
                                 static_cast<int>(match.vector.size()), wholeWord);
    if (match.count <= 0 || match.vector[0] != start.x || match.vector[1] != end.x)
        return std::nullopt;
    match.start = start;
    match.end = end;
    return match;
}

std::optional<TextPosition> DocumentFinder::StepOn(const Document& document,
                                                   TextPosition position) {
    // One character on: in a UTF-8 document a step never lands inside a character.
    if (position.x < document.LineLength(position.y))
        return TextPosition{
            NextCharacterStart(document.GetLine(position.y), position.x, document.GetEncoding()),
            position.y};
    if (position.y + 1 < document.LineCount())
        return TextPosition{0, position.y + 1};
    return std::nullopt;
}

std::string DocumentFinder::ReplacementFor(const Document& document, const Match& match,
                                           std::string_view replacement,
                                           const SearchOptions& options, std::string* error) {
    if (!options.regex)
        return std::string(replacement);
    return ExpandReplacement(replacement, document.GetLine(match.start.y), match.vector.data(),
                             match.count, error);
}

void DocumentFinder::Select(Document& document, const Match& match) {
    const DocumentSelection selection(document);
    selection.SetCursor(match.start.x, match.start.y, false);
    selection.SetCursor(match.end.x, match.end.y, true);
    if (match.IsEmpty())
        RememberEmptyMatch(document, match.start);
    else
        m_emptyMatchDocument = nullptr;
}

bool DocumentFinder::IsEmptyMatchAt(const Document& document, TextPosition position) const {
    return m_emptyMatchDocument == &document && m_emptyMatch == position;
}

void DocumentFinder::RememberEmptyMatch(const Document& document, TextPosition position) {
    m_emptyMatchDocument = &document;
    m_emptyMatch = position;
}

struct DocumentFinder::PendingFind {
    const Document* document = nullptr;
    uint64_t changeCount = 0;
    DocumentCursor cursor;
    std::unique_ptr<RegexPattern> pattern;
    bool backwards = false;
    bool wholeWord = false;
    // Where the search began (the caret goes back there when nothing is found) and where the
    // first stretch started (none when it had nothing to search).
    TextPosition origin;
    std::optional<TextPosition> from;
    bool wrapped = false;
    // Nothing is left to search.
    bool exhausted = false;
    // The next line to search, from column x (-1: from its end), and the stretch's last line.
    int y = 0;
    int x = 0;
    int lastLine = 0;
    long long linesSearched = 0;
    // The lines a piece covers when they are fitted to the time.
    int pieceLines = 4096;
};

DocumentFinder::~DocumentFinder() = default;

namespace {

bool SameCursor(const DocumentCursor& a, const DocumentCursor& b) {
    return a.x == b.x && a.y == b.y && a.anchorX == b.anchorX && a.anchorY == b.anchorY &&
           a.selectionActive == b.selectionActive;
}

} // namespace

bool DocumentFinder::StartFind(Document& document, std::string_view findText,
                               const SearchOptions& options, bool reverse) {
    m_pending.reset();
    std::unique_ptr<RegexPattern> pattern = Compile(document, findText, options);
    if (!pattern)
        return false;
    auto find = std::make_unique<PendingFind>();
    find->document = &document;
    find->changeCount = document.ChangeCount();
    find->cursor = document.Cursor();
    find->pattern = std::move(pattern);
    find->backwards = options.backwards != reverse;
    find->wholeWord = options.wholeWord;
    const DocumentSelection selection(document);
    TextPosition end;
    if (selection.GetSelectionBlock(find->origin, end)) {
        if (!find->backwards)
            find->origin = end;
        find->from = find->origin;
    } else {
        find->origin = Caret(document);
        find->from = find->origin;
        // Backwards a match must start before the caret, so only forwards can an empty match be
        // found again where it was.
        if (!find->backwards && IsEmptyMatchAt(document, find->origin))
            find->from = StepOn(document, find->origin);
    }
    if (find->from) {
        find->x = find->from->x;
        find->y = find->from->y;
        find->lastLine = find->backwards ? 0 : document.LineCount() - 1;
    } else {
        WrapFind(document, *find);
    }
    m_pending = std::move(find);
    return true;
}

void DocumentFinder::WrapFind(const Document& document, PendingFind& find) {
    m_report("Search wrapped", false);
    const TextPosition edge = find.backwards ? DocumentEnd(document) : TextPosition{};
    // A search that began at the edge has seen the whole document already.
    find.exhausted = find.from == edge;
    find.wrapped = true;
    find.x = edge.x;
    find.y = edge.y;
    // Lines past the one it began on were searched before the wrap.
    find.lastLine = find.origin.y;
}

DocumentFinder::FindState DocumentFinder::SearchPiece(Document& document, PendingFind& find,
                                                      int pieceLines) {
    if (find.exhausted)
        return FinishFind(document, std::nullopt);
    const long long reach = find.backwards ? static_cast<long long>(find.y) - pieceLines + 1
                                           : static_cast<long long>(find.y) + pieceLines - 1;
    const int last = static_cast<int>(find.backwards ? std::max<long long>(find.lastLine, reach)
                                                     : std::min<long long>(find.lastLine, reach));
    const int x = find.x < 0 ? document.LineLength(find.y) : find.x;
    Match match;
    int line = -1;
    match.count = document.FindInLines(*find.pattern, x, find.y, last, find.backwards,
                                       find.wholeWord, match.vector, &line);
    find.linesSearched += std::abs(last - find.y) + 1;
    if (match.count > 0) {
        match.start = {match.vector[0], line};
        match.end = {match.vector[1], line};
        return FinishFind(document, match);
    }
    if (last != find.lastLine) {
        find.y = find.backwards ? last - 1 : last + 1;
        find.x = find.backwards ? -1 : 0;
        return FindState::Running;
    }
    if (find.wrapped)
        return FinishFind(document, std::nullopt);
    WrapFind(document, find);
    return FindState::Running;
}

DocumentFinder::FindState DocumentFinder::FinishFind(Document& document,
                                                     std::optional<Match> match) {
    const TextPosition origin = m_pending->origin;
    m_pending.reset();
    if (!match) {
        PutCaret(document, origin);
        m_emptyMatchDocument = nullptr;
        m_report("No match found", false);
        return FindState::NotFound;
    }
    Select(document, *match);
    m_foundCount = match->count;
    return FindState::Found;
}

DocumentFinder::FindState DocumentFinder::ContinueFind(Document& document, double seconds) {
    if (!m_pending)
        return FindState::NotFound;
    PendingFind& find = *m_pending;
    const char* cancelled = nullptr;
    if (&document != find.document || document.ChangeCount() != find.changeCount)
        cancelled = "Search cancelled: the document changed";
    else if (!SameCursor(document.Cursor(), find.cursor))
        cancelled = "Search cancelled: the caret moved";
    if (cancelled != nullptr) {
        m_pending.reset();
        m_report(cancelled, false);
        return FindState::Cancelled;
    }
    if (!std::isfinite(seconds)) {
        FindState state = FindState::Running;
        while (state == FindState::Running)
            state = SearchPiece(document, find, m_pieceLines > 0 ? m_pieceLines : INT_MAX);
        return state;
    }
    // Pieces are fitted to take about a quarter of the time given.
    const double target = seconds / 4;
    const double deadline = GetTimeSeconds() + seconds;
    for (;;) {
        const double start = GetTimeSeconds();
        const int lines = m_pieceLines > 0 ? m_pieceLines : find.pieceLines;
        const FindState state = SearchPiece(document, find, lines);
        if (state != FindState::Running)
            return state;
        const double now = GetTimeSeconds();
        if (now - start < target / 2)
            find.pieceLines = std::min(find.pieceLines * 2, 1 << 26);
        else if (now - start > target)
            find.pieceLines = std::max(find.pieceLines / 2, 64);
        if (now >= deadline)
            return FindState::Running;
    }
}

void DocumentFinder::StopFind() {
    m_pending.reset();
}

const Document* DocumentFinder::FindingIn() const {
    return m_pending ? m_pending->document : nullptr;
}

double DocumentFinder::FindProgress() const {
    if (!m_pending)
        return 0;
    const int lines = std::max(1, m_pending->document->LineCount());
    return std::min(1.0, static_cast<double>(m_pending->linesSearched) / lines);
}

int DocumentFinder::FindNext(Document& document, std::string_view findText,
                             const SearchOptions& options, bool reverse) {
    if (!StartFind(document, findText, options, reverse))
        return -1;
    FindState state = FindState::Running;
    while (state == FindState::Running)
        state = ContinueFind(document, std::numeric_limits<double>::infinity());
    return state == FindState::Found ? m_foundCount : 0;
}

bool DocumentFinder::Replace(Document& document, std::string_view findText,
                             std::string_view replacement, const SearchOptions& options) {
    const std::unique_ptr<RegexPattern> pattern = Compile(document, findText, options);
    if (!pattern)
        return false;
    TextPosition start;
    TextPosition end;
    bool selected = DocumentSelection(document).GetSelectionBlock(start, end);
    if (!selected && IsEmptyMatchAt(document, Caret(document))) {
        start = end = Caret(document);
        selected = true;
    }
    if (!selected) {
        FindNext(document, findText, options, false);
        return false;
    }

    const std::optional<Match> match =
        MatchExactly(document, *pattern, start, end, options.wholeWord);
    TextPosition after;
    if (!match) {
        // Not a match: show the next one, searching from the selection's far side.
        PutCaret(document, options.backwards ? end : start);
        m_emptyMatchDocument = nullptr;
        FindNext(document, findText, options, false);
        return false;
    }
    std::string error;
    const std::string text = ReplacementFor(document, *match, replacement, options, &error);
    if (!error.empty())
        m_report(error, true);
    {
        const UndoGroupScope group(document);
        document.DeleteRange(start.x, start.y, end.x, end.y);
        after = document.InsertBlock(start.x, start.y, text);
    }
    if (options.backwards) {
        // Backwards the next match lies before the replacement, never inside it.
        PutCaret(document, start);
        m_emptyMatchDocument = nullptr;
    } else {
        PutCaret(document, after);
        // After an empty match the search goes on one character of the original text further.
        if (match->IsEmpty())
            RememberEmptyMatch(document, after);
        else
            m_emptyMatchDocument = nullptr;
    }
    FindNext(document, findText, options, false);
    return true;
}

int DocumentFinder::ReplaceAll(Document& document, std::string_view findText,
                               std::string_view replacement, const SearchOptions& options) {
    const std::unique_ptr<RegexPattern> pattern = Compile(document, findText, options);
    if (!pattern)
        return -1;
    const TextPosition caret = Caret(document);
    std::string error;
    UndoGroupScope group(document);
    const std::optional<int> replaced =
        ReplaceAllInLines(document, *pattern, replacement, options, &error);
    int count = replaced.value_or(0);
    std::optional<TextPosition> position;
    if (!replaced) {
        // A replacement holds a line break: match by match, each one an edit of its own.
        error.clear();
        position = TextPosition{};
    }
    while (position) {
        const std::optional<Match> match =
            Search(document, *pattern, *position, false, options.wholeWord);
        if (!match)
            break;
        const std::string text = ReplacementFor(document, *match, replacement, options, &error);
        if (!match->IsEmpty())
            document.DeleteRange(match->start.x, match->start.y, match->end.x, match->end.y);
        const TextPosition after = text.empty()
                                       ? match->start
                                       : document.InsertBlock(match->start.x, match->start.y, text);
        ++count;
        position = match->IsEmpty() ? StepOn(document, after) : after;
    }
    group.End();
    m_emptyMatchDocument = nullptr;
    if (!error.empty())
        m_report(error, true);
    if (count == 0) {
        m_report("No match found", false);
    } else {
        char message[64];
        std::snprintf(message, sizeof message, "%d replacements made", count);
        m_report(message, false);
    }
    const int y = std::min(caret.y, document.LineCount() - 1);
    PutCaret(document, {std::min(caret.x, document.LineLength(y)), y});
    return count;
}

std::optional<int> DocumentFinder::ReplaceAllInLines(Document& document,
                                                     const RegexPattern& pattern,
                                                     std::string_view replacement,
                                                     const SearchOptions& options,
                                                     std::string* error) {
    if (HoldsLineBreak(replacement))
        return std::nullopt;
    // Plain text matches the same whatever precedes it, so its matches are found in the line as
    // it was while the new text is built beside it. Other patterns (a regular expression, whole
    // words) may look at what precedes a match, so they search the line as replaced so far.
    const bool asItWas = pattern.Finder() != nullptr && !options.wholeWord;
    LineTexts changed;
    RecordTrail trail;
    int count = 0;
    MatchVector vector{};
    std::string built;
    int found = -1;
    for (int y = 0; y < document.LineCount(); y = found + 1) {
        int result =
            document.FindInDocument(pattern, 0, y, false, options.wholeWord, vector, &found);
        if (result <= 0)
            break;
        const std::string_view original = document.GetLine(found);
        // As it was: the new text up to the last match and how much of the line it covers.
        // Otherwise: the whole line with the matches so far replaced.
        size_t copied = 0;
        built.assign(asItWas ? std::string_view() : original);
        bool edited = false;
        for (;;) {
            ++count;
            const std::string_view searched = asItWas ? original : std::string_view(built);
            const int start = vector[0];
            const int end = vector[1];
            std::string expanded;
            std::string_view text = replacement;
            if (options.regex) {
                expanded = ExpandReplacement(replacement, searched, vector.data(), result, error);
                if (HoldsLineBreak(expanded))
                    return std::nullopt;
                text = expanded;
            }
            // Where the match starts in the line as replaced so far.
            const int at =
                asItWas ? static_cast<int>(built.size() + static_cast<size_t>(start) - copied)
                        : start;
            if (end > start)
                trail.Deleted(at, found, end - start);
            if (!text.empty())
                trail.Inserted(at, found, static_cast<int>(text.size()));
            edited = edited || end > start || !text.empty();
            int from = end;
            if (asItWas) {
                built.append(original.substr(copied, static_cast<size_t>(start) - copied));
                built.append(text);
                copied = static_cast<size_t>(end);
            } else {
                built.replace(static_cast<size_t>(start), static_cast<size_t>(end - start), text);
                from = start + static_cast<int>(text.size());
            }
            const std::string_view line = asItWas ? original : std::string_view(built);
            if (start == end) {
                // After an empty match the search goes on one character further; from the end
                // of the line, on the next line.
                if (static_cast<size_t>(from) >= line.size())
                    break;
                from = NextCharacterStart(line, from, document.GetEncoding());
            }
            result = Document::FindInLine(pattern, line, from, false, options.wholeWord, vector);
            if (result <= 0)
                break;
        }
        if (asItWas)
            built.append(original.substr(copied));
        if (edited)
            changed.Add(found, built);
    }
    if (!changed.Empty())
        document.ReplaceLines(std::move(changed), trail.UndoShow(), trail.RedoShow());
    return count;
}
