// Searching a document: regular expressions in a line and across lines, and matching braces.
#include "document/Document.h"

#include "core/ErrorReport.h"

#include <algorithm>
#include <vector>

namespace {

int SearchLine(const RegexPattern& pattern, std::string_view text, int start, bool wholeWords,
               MatchVector& vector) {
    const int result = FindRegexMatch(pattern, text, start, vector.data(),
                                      static_cast<int>(vector.size()), wholeWords);
    SeriousErrorCheck(result >= 0, "Document::FindInLine reg exp matching error %d\n", result);
    return result;
}

// The lines of one stored span as offsets into its text, for the scans that look at many lines
// at once.
class SpanLines {
public:
    explicit SpanLines(const LineStore::Span& span) : m_span(span) {}

    size_t Start(int line) const { return m_span.starts[line]; }
    size_t End(int line) const { return m_span.LineEnd(line); }
    std::string_view Line(int line) const { return m_span.Line(line); }
    // The first of the lines first..last that ends at or after the offset (the last when none
    // does): the first line a match starting there can belong to.
    int FirstEndingFrom(size_t offset, int first, int last) const {
        const uint32_t* starts = m_span.starts;
        const uint32_t* next = std::lower_bound(starts + first + 1, starts + last + 1, offset);
        return static_cast<int>(next - starts) - 1;
    }
    // The last of the lines first..last that starts at or before the offset (first when none).
    int LastStartingBy(size_t offset, int first, int last) const {
        const uint32_t* starts = m_span.starts;
        const uint32_t* after = std::upper_bound(starts + first, starts + last + 1, offset);
        return std::max(first, static_cast<int>(after - starts) - 1);
    }
    // The text of the lines up to the end of `last`, back to back (or with their endings between
    // them, as the span holds them: a match of a pattern that looks at nothing outside it and
    // cannot hold a line break lies within one line either way).
    std::string_view TextTo(int last) const { return m_span.text.substr(0, End(last)); }

private:
    const LineStore::Span& m_span;
};

// How lines are passed over: by the literal a match must be, by a search of the lines put back to
// back (for a pattern that looks at nothing outside its match), or one line at a time.
enum class Scan { Literal, Joined, Lines };

// The pattern whose matches say where lines may match: the pattern itself or, when it has
// anchors, the pattern without them.
const RegexPattern& Scanner(const RegexPattern& pattern) {
    return pattern.Loosened() != nullptr ? *pattern.Loosened() : pattern;
}

Scan ScanFor(const RegexPattern& pattern) {
    if (pattern.Finder() != nullptr)
        return Scan::Literal;
    return pattern.IsFreeOfContext() ? Scan::Joined : Scan::Lines;
}

// Where in text, from `from` on, the first match of a scan may start; npos when no line of it
// holds one. Joined searches that fail with a matching error give `from`, so that the lines are
// searched one at a time.
size_t NextCandidate(const RegexPattern& pattern, Scan scan, std::string_view text, size_t from) {
    if (scan == Scan::Literal)
        return pattern.Finder()->Find(text, from);
    MatchVector vector{};
    const int result = pattern.Exec(text, static_cast<int>(from), vector.data(), 3);
    if (result == -1)
        return std::string_view::npos;
    return result < 0 ? from : static_cast<size_t>(vector[0]);
}

// Searches lines first..last of a span forwards, each from its start; *found gets the line.
int SearchSpanForwards(const RegexPattern& pattern, const LineStore::Span& span, int first,
                       int last, bool wholeWords, MatchVector& vector, int* found) {
    const SpanLines lines(span);
    const RegexPattern& scanner = Scanner(pattern);
    const Scan scan = ScanFor(scanner);
    while (first <= last) {
        int line = first;
        if (scan != Scan::Lines) {
            const size_t at = NextCandidate(scanner, scan, lines.TextTo(last), lines.Start(first));
            if (at == std::string_view::npos)
                return 0;
            line = lines.FirstEndingFrom(at, first, last);
        }
        const int result =
            Document::FindInLine(pattern, lines.Line(line), 0, false, wholeWords, vector);
        if (result != 0) {
            *found = line;
            return result;
        }
        first = line + 1;
    }
    return 0;
}

// Searches lines last down to first of a span backwards, each from its end.
int SearchSpanBackwards(const RegexPattern& pattern, const LineStore::Span& span, int first,
                        int last, bool wholeWords, MatchVector& vector, int* found) {
    const SpanLines lines(span);
    const RegexPattern& scanner = Scanner(pattern);
    const Scan scan = ScanFor(scanner);
    const auto searchLine = [&](int line) {
        const std::string_view text = lines.Line(line);
        const int result = Document::FindInLine(pattern, text, static_cast<int>(text.size()), true,
                                                wholeWords, vector);
        if (result != 0)
            *found = line;
        return result;
    };
    if (scan == Scan::Lines) {
        for (int line = last; line >= first; --line) {
            if (const int result = searchLine(line))
                return result;
        }
        return 0;
    }
    if (scan == Scan::Literal) {
        while (first <= last) {
            const size_t begin = lines.Start(first);
            const std::string_view text = lines.TextTo(last).substr(begin);
            const size_t at = scanner.Finder()->FindLast(text);
            if (at == std::string_view::npos)
                return 0;
            const int line = lines.LastStartingBy(begin + at, first, last);
            if (const int result = searchLine(line))
                return result;
            last = line - 1;
        }
        return 0;
    }
    // A search of the lines back to back only runs forwards: the lines that may hold a match are
    // gathered first and then searched from the last.
    std::vector<int> candidates;
    for (int line = first; line <= last; ++line) {
        const size_t at = NextCandidate(scanner, scan, lines.TextTo(last), lines.Start(line));
        if (at == std::string_view::npos)
            break;
        line = lines.FirstEndingFrom(at, line, last);
        candidates.push_back(line);
    }
    for (auto line = candidates.rbegin(); line != candidates.rend(); ++line) {
        if (const int result = searchLine(*line))
            return result;
    }
    return 0;
}

char PartnerOf(char brace) {
    switch (brace) {
    case '(':
        return ')';
    case '[':
        return ']';
    case '{':
        return '}';
    case ')':
        return '(';
    case ']':
        return '[';
    case '}':
        return '{';
    default:
        return 0;
    }
}

} // namespace

int Document::FindInLine(const RegexPattern& pattern, std::string_view text, int start,
                         bool backwards, bool wholeWords, MatchVector& vector) {
    if (!backwards)
        return SearchLine(pattern, text, start, wholeWords, vector);
    // The last match that starts before `start`: step through the matches from the left, each
    // search beginning one past the previous match's start.
    int remembered = -1;
    int offset = 0;
    while (static_cast<size_t>(offset) <= text.size()) {
        const int result = SearchLine(pattern, text, offset, wholeWords, vector);
        if (result < 0)
            return result;
        if (result == 0 || vector[0] >= start)
            break;
        remembered = offset;
        offset = vector[0] + 1;
    }
    if (remembered < 0)
        return 0;
    return SearchLine(pattern, text, remembered, wholeWords, vector);
}

int Document::FindInDocument(const RegexPattern& pattern, int x, int y, bool backwards,
                             bool wholeWords, MatchVector& vector, int* foundLine) const {
    return FindInLines(pattern, x, y, backwards ? 0 : LineCount() - 1, backwards, wholeWords,
                       vector, foundLine);
}

int Document::FindInLines(const RegexPattern& pattern, int x, int y, int lastLine, bool backwards,
                          bool wholeWords, MatchVector& vector, int* foundLine) const {
    if (y < 0 || y >= LineCount())
        return 0;
    lastLine = std::clamp(lastLine, 0, LineCount() - 1);
    int result = FindInLine(pattern, GetLine(y), x, backwards, wholeWords, vector);
    int line = y;
    // The lines after y go span by span: each passes over its lines that cannot match at once.
    const int step = backwards ? -1 : 1;
    for (int next = y + step; result == 0 && (backwards ? next >= lastLine : next <= lastLine);) {
        const LineStore::Span span = m_lines.GetSpan(m_lines.SpanOfLine(next));
        const int local = next - span.firstLine;
        int found = 0;
        if (backwards) {
            const int first = std::max(0, lastLine - span.firstLine);
            result = SearchSpanBackwards(pattern, span, first, local, wholeWords, vector, &found);
            next = span.firstLine + first - 1;
        } else {
            const int last = std::min(span.lineCount - 1, lastLine - span.firstLine);
            result = SearchSpanForwards(pattern, span, local, last, wholeWords, vector, &found);
            next = span.firstLine + last + 1;
        }
        line = span.firstLine + found;
    }
    if (result != 0 && foundLine != nullptr)
        *foundLine = line;
    return result;
}

bool Document::FindMatchingBrace(int x, int y, int* foundX, int* foundY, int maxLines) const {
    if (y < 0 || y >= LineCount()) {
        SeriousErrorCheck(false, "Document::FindMathingBrace: Line %d doesn't exist", y);
        return false;
    }
    std::string_view line = GetLine(y);
    if (x < 0 || static_cast<size_t>(x) >= line.size()) {
        SeriousErrorCheck(false, "Document::FindMatchingBrace: String index %d out of bounds", x);
        return false;
    }
    const char brace = line[static_cast<size_t>(x)];
    const char partner = PartnerOf(brace);
    if (partner == 0) {
        SeriousErrorCheck(false,
                          "Document::FindMatchingBrace: start position does not contain a brace");
        return false;
    }
    const bool forward = brace == '(' || brace == '[' || brace == '{';
    const int step = forward ? 1 : -1;
    int depth = 0;
    for (int scanned = 0; scanned < maxLines; ++scanned) {
        for (; x >= 0 && static_cast<size_t>(x) < line.size(); x += step) {
            const char c = line[static_cast<size_t>(x)];
            if (c == brace) {
                ++depth;
            } else if (c == partner && --depth == 0) {
                *foundX = x;
                *foundY = y;
                return true;
            }
        }
        y += step;
        if (y < 0 || y >= LineCount())
            return false;
        line = GetLine(y);
        x = forward ? 0 : static_cast<int>(line.size()) - 1;
    }
    return false;
}
