#include "syntax/LineHighlighter.h"

#include <algorithm>

namespace {

constexpr size_t kNotFound = std::string_view::npos;

// Collects colour runs, joining neighbours of one colour.
class RunSink {
public:
    explicit RunSink(std::vector<ColourRun>& runs) : m_runs(runs) { m_runs.clear(); }

    void Add(size_t start, size_t end, TextColour colour) {
        if (end <= start)
            return;
        if (!m_runs.empty() && m_runs.back().colour == colour) {
            m_runs.back().length = static_cast<int>(end) - m_runs.back().start;
            return;
        }
        m_runs.push_back(ColourRun{static_cast<int>(start), static_cast<int>(end - start), colour});
    }

private:
    std::vector<ColourRun>& m_runs;
};

// Stands in for RunSink when only the state is wanted; the compiler drops every call.
struct NoSink {
    void Add(size_t, size_t, TextColour) {}
};

// Where the marker of this kind is next recognised at or after from. A position only counts when
// no marker that is tried before it starts there too (line comment, block start, block end and
// multi-line delimiter are tried in that order), exactly as a position-by-position search would
// find it.
size_t FindAcceptedMarker(const HighlighterLanguage& language, TokenKind kind,
                          std::string_view line, size_t from) {
    const std::string& text = language.GetMarker(kind)->text;
    for (size_t at = line.find(text, from); at != kNotFound; at = line.find(text, at + 1)) {
        const std::optional<TokenMatch> first = language.GetMarkerAt(line, at);
        if (first && first->kind == kind)
            return at;
    }
    return kNotFound;
}

// Finishes an open block comment or multi-line string on this line. Returns where normal text
// resumes, or kNotFound when the line ends inside it.
template <typename Sink>
size_t ScanInsideState(const HighlighterLanguage& language, std::string_view line, size_t pos,
                       HighlightState& state, Sink& sink) {
    const TokenKind closer =
        state.inBlockComment ? TokenKind::BlockCommentEnd : TokenKind::MultilineString;
    const TextColour colour = state.GetColour();
    const size_t at =
        language.GetMarker(closer) ? FindAcceptedMarker(language, closer, line, pos) : kNotFound;
    if (at == kNotFound) {
        sink.Add(pos, line.size(), colour);
        return kNotFound;
    }
    const size_t end = at + language.GetMarker(closer)->text.size();
    sink.Add(pos, end, colour);
    state.inBlockComment = false;
    state.inMultilineString = false;
    return end;
}

template <typename Sink>
void ScanLine(const HighlighterLanguage& language, std::string_view line, HighlightState& state,
              Sink& sink) {
    const size_t size = line.size();
    size_t pos = 0;
    size_t plainStart = 0;
    while (pos < size) {
        if (state.inBlockComment || state.inMultilineString) {
            pos = ScanInsideState(language, line, pos, state, sink);
            if (pos == kNotFound)
                return;
            plainStart = pos;
            continue;
        }
        // Most bytes can start nothing; they are passed over with one table lookup each.
        const auto c = static_cast<unsigned char>(line[pos]);
        const uint8_t flags = language.GetStartFlags(c);
        std::optional<TokenMatch> token;
        if (flags & HighlighterLanguage::kMayStartMarker)
            token = language.GetMarkerAt(line, pos);
        if (!token && (flags & HighlighterLanguage::kMayStartWord) &&
            (pos == 0 ||
             HighlighterLanguage::IsSeparator(static_cast<unsigned char>(line[pos - 1]))))
            token = language.GetWordTokenAt(line, pos);
        if (!token) {
            ++pos;
            continue;
        }
        sink.Add(plainStart, pos, TextColour::Normal);
        const size_t end = std::min(size, pos + static_cast<size_t>(token->length));
        switch (token->kind) {
        case TokenKind::LineComment:
            sink.Add(pos, size, TextColour::Comment);
            return;
        case TokenKind::BlockCommentStart:
            sink.Add(pos, end, TextColour::Comment);
            state.inBlockComment = true;
            break;
        case TokenKind::BlockCommentEnd:
            // A stray end marker outside a comment is plain text that closes nothing.
            sink.Add(pos, end, TextColour::Normal);
            break;
        case TokenKind::MultilineString:
            sink.Add(pos, end, TextColour::String);
            state.inMultilineString = true;
            break;
        case TokenKind::Keyword:
            sink.Add(pos, end, TextColour::Keyword);
            break;
        case TokenKind::Number:
            sink.Add(pos, end, TextColour::Number);
            break;
        case TokenKind::String:
            sink.Add(pos, end, TextColour::String);
            break;
        }
        pos = end;
        plainStart = pos;
    }
    sink.Add(plainStart, size, TextColour::Normal);
}

} // namespace

HighlightState LineHighlighter::GetStartState(int firstVisibleLine,
                                              const LineFetcher& getLine) const {
    HighlightState state;
    if (m_language == nullptr || firstVisibleLine <= 0)
        return state;
    NoSink sink;
    for (int i = std::max(0, firstVisibleLine - kLookBackLines); i < firstVisibleLine; ++i)
        ScanLine(*m_language, getLine(i), state, sink);
    return state;
}

void LineHighlighter::ColourLine(std::string_view line, HighlightState& state,
                                 std::vector<ColourRun>& runs) const {
    RunSink sink(runs);
    if (m_language == nullptr) {
        sink.Add(0, line.size(), TextColour::Normal);
        return;
    }
    ScanLine(*m_language, line, state, sink);
}

void LineHighlighter::AdvanceState(std::string_view line, HighlightState& state) const {
    if (m_language == nullptr)
        return;
    NoSink sink;
    ScanLine(*m_language, line, state, sink);
}
