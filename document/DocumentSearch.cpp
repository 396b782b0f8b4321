// Searching a document: regular expressions in a line and across lines, and matching braces.
#include "document/Document.h"

#include "core/ErrorReport.h"

#include <algorithm>
#include <cstring>

namespace {

int SearchLine(const RegexPattern& pattern, std::string_view text, int start, bool wholeWords,
               MatchVector& vector) {
    const int result = FindRegexMatch(pattern, text, start, vector.data(),
                                      static_cast<int>(vector.size()), wholeWords);
    SeriousErrorCheck(result >= 0, "Document::FindInLine reg exp matching error %d\n", result);
    return result;
}

// Where the literal first occurs in the text, or null.
const char* Find(std::string_view text, const std::string& literal) {
    return static_cast<const char*>(
        memmem(text.data(), text.size(), literal.data(), literal.size()));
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
    if (y < 0 || y >= LineCount())
        return 0;
    const auto found = [&](int result, int line) {
        if (result != 0 && foundLine != nullptr)
            *foundLine = line;
        return result != 0;
    };
    int result = FindInLine(pattern, GetLine(y), x, backwards, wholeWords, vector);
    if (found(result, y))
        return result;
    // A pattern that is plain text can only match in a line holding that text, so a run of
    // lines stored together that does not hold it anywhere is passed over in one scan.
    const std::optional<std::string>& literal = pattern.Literal();
    const int step = backwards ? -1 : 1;
    int checkedUpTo = y; // lines between y and this one are known to hold the literal
    for (int line = y + step; line >= 0 && line < LineCount(); line += step) {
        if (literal && (backwards ? line < checkedUpTo : line > checkedUpTo)) {
            const LineStore::Span span = m_lines.GetSpan(m_lines.SpanOfLine(line));
            const size_t local = static_cast<size_t>(line - span.firstLine);
            const std::string_view text =
                backwards ? span.text.substr(0, local + 1 < static_cast<size_t>(span.lineCount)
                                                    ? span.starts[local + 1]
                                                    : span.text.size())
                          : span.text.substr(span.starts[local]);
            const int spanEdge = backwards ? span.firstLine : span.firstLine + span.lineCount - 1;
            const char* hit = Find(text, *literal);
            if (hit == nullptr) {
                line = spanEdge;
                continue;
            }
            checkedUpTo = spanEdge;
            if (!backwards) {
                // Forwards the lines before the one the text was found in cannot hold it: the
                // search goes straight to that line, and the lines after it are scanned again.
                // (The text found may run on into the next line; that line is then next.)
                const auto offset = static_cast<uint32_t>(hit - span.text.data());
                const uint32_t* const starts = span.starts;
                const auto* const at =
                    std::upper_bound(starts + local, starts + span.lineCount, offset) - 1;
                line = span.firstLine + static_cast<int>(at - starts);
                checkedUpTo = line;
            }
        }
        const std::string_view text = GetLine(line);
        const int start = backwards ? static_cast<int>(text.size()) : 0;
        result = FindInLine(pattern, text, start, backwards, wholeWords, vector);
        if (found(result, line))
            return result;
    }
    return 0;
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
