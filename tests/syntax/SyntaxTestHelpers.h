#pragma once

#include "core/MessageBox.h"
#include "syntax/HighlighterLanguage.h"
#include "syntax/LineHighlighter.h"
#include "syntax/SyntaxFileLoader.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Answers every message box with OK and keeps its text, for as long as it lives.
class RecordingMessageBox {
public:
    RecordingMessageBox() {
        m_previous =
            SetMessageBoxFunction([this](std::string_view, std::string_view text, MessageBoxKind) {
                m_messages.emplace_back(text);
                return MessageBoxAnswer::Ok;
            });
    }
    ~RecordingMessageBox() { SetMessageBoxFunction(std::move(m_previous)); }
    RecordingMessageBox(const RecordingMessageBox&) = delete;
    RecordingMessageBox& operator=(const RecordingMessageBox&) = delete;

    const std::vector<std::string>& Messages() const { return m_messages; }

private:
    MessageBoxFunction m_previous;
    std::vector<std::string> m_messages;
};

// One letter per byte of a coloured line: '.' normal, 'c' comment, 'k' keyword, 'n' number,
// 's' string. Runs that leave gaps or overlap show as '?'.
inline std::string ColourMask(const std::vector<ColourRun>& runs, size_t size) {
    std::string mask(size, '?');
    int expectedStart = 0;
    for (const ColourRun& run : runs) {
        const char letter = ".ckns"[static_cast<int>(run.colour)];
        if (run.start != expectedStart)
            return "gap or overlap at " + std::to_string(run.start);
        for (int i = run.start; i < run.start + run.length && i < static_cast<int>(size); ++i)
            mask[static_cast<size_t>(i)] = letter;
        expectedStart = run.start + run.length;
    }
    return mask;
}

// Colours one line with a given start state; returns its mask.
inline std::string MaskOfLine(const HighlighterLanguage* language, std::string_view line,
                              HighlightState& state) {
    std::vector<ColourRun> runs;
    LineHighlighter(language).ColourLine(line, state, runs);
    return ColourMask(runs, line.size());
}

// A C-like language used by many tests.
inline constexpr std::string_view kCLikeSyntax = R"(LanguageName TestC
FilenamePattern *.c
LineComment //
BlockCommentStart /*
BlockCommentEnd */
MultilineString \"\"\"
keywords
int
integer
if
EndMarker
)";

inline std::unique_ptr<HighlighterLanguage> LoadCLike() {
    return SyntaxFileLoader::LoadText("test.syn", std::string(kCLikeSyntax));
}
