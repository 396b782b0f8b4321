// Runs the edit box cases of tests/views/cases/editbox.txt: a one-line text with the caret and
// selection marked, commands and typed characters, and what is expected afterwards. The notation
// is described at the top of the case file.

#include "views/CommandTestSupport.h"
#include "views/EditBox.h"

#include <fstream>
#include <optional>
#include <sstream>

namespace {

// More caret steps than any case's text has characters.
constexpr int kMaxSteps = 4096;

using scrivlet_test::CommandTest;
using scrivlet_test::RecordingWidget;

// A case's text with its marks: caret and anchor are byte offsets into text, and an absent anchor
// means nothing is selected.
struct Marked {
    std::string text;
    int caret = 0;
    std::optional<int> anchor;
};

// The byte written as two hex digits (\xHH).
char HexByte(std::string_view digits) {
    // Base 16 via std::stoi; digits that are not hex at all make it throw and end the test with an
    // exception.
    return static_cast<char>(std::stoi(std::string(digits), nullptr, 16));
}

// \xHH is the byte HH; \\ \| \^ stand for themselves and \s for a space; | is the caret and ^ the
// anchor.
Marked ParseMarked(std::string_view line) {
    Marked marked;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // The check needs both digits present: for "\x41" at i = 0 the size is 4 and 3 < 4 holds,
        // so the byte 0x41 is appended. Adding 3 here and 1 in the loop skips all four characters.
        if (c == '\\' && i + 3 < line.size() && line[i + 1] == 'x') {
            marked.text += HexByte(line.substr(i + 2, 2));
            i += 3;
        } else if (c == '\\' && i + 1 < line.size()) {
            const char next = line[++i];
            marked.text += next == 's' ? ' ' : next;
        } else if (c == '|') {
            // Marks take the count of bytes decoded so far, so a later repeated mark replaces the
            // earlier one.
            marked.caret = static_cast<int>(marked.text.size());
        } else if (c == '^') {
            marked.anchor = static_cast<int>(marked.text.size());
        } else {
            marked.text += c;
        }
    }
    return marked;
}

// The box's state written in the case notation.
std::string Mark(const EditBox& box) {
    std::string out;
    const std::string& text = box.Text();
    // The loop runs one past the last byte so that marks at the end of the text are also written.
    // At one offset the anchor comes before the caret.
    for (int i = 0; i <= static_cast<int>(text.size()); ++i) {
        if (box.HasSelection() && i == box.Anchor())
            out += '^';
        if (i == box.Cursor())
            out += '|';
        if (i == static_cast<int>(text.size()))
            break;
        const char c = text[static_cast<size_t>(i)];
        if (c == '\\' || c == '|' || c == '^')
            out += '\\';
        // Only a space at the start or the end is written as \s, which ParseMarked reads back as a
        // space. Spaces inside stay literal.
        out += c == ' ' && (i == 0 || i + 1 == static_cast<int>(text.size())) ? std::string("\\s")
                                                                              : std::string(1, c);
    }
    return out;
}

// \xHH the byte HH, \r Enter, \b Backspace, \t Tab, \d Delete, \e Escape, \\ a backslash.
std::string Typed(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Plain characters, and a backslash that ends the text, are copied unchanged.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        // \x without two following characters falls to the switch, where 'x' yields itself.
        if (text[i + 1] == 'x' && i + 3 < text.size()) {
            out += HexByte(text.substr(i + 2, 2));
            i += 3;
            continue;
        }
        switch (const char c = text[++i]) {
        case 'r':
            out += '\r';
            break;
        case 'b':
            out += '\b';
            break;
        case 't':
            out += '\t';
            break;
        case 'd':
            out += '\x7f';
            break;
        case 'e':
            out += '\x1b';
            break;
        default:
            out += c;
            break;
        }
    }
    return out;
}

struct Step {
    std::string kind; // "do", "type", "want", "want-clipboard", "want-sent", "want-error"
    std::string text;
    int lineNumber = 0;
};

struct BoxCase {
    std::string name;
    int lineNumber = 0;
    Marked start;
    std::optional<std::string> clipboard;
    std::vector<Step> steps;
};

// Drops one space after the colon, so "text:  a" keeps the second space as text.
std::string AfterColon(std::string_view line, size_t colon) {
    std::string_view rest = line.substr(colon + 1);
    if (!rest.empty() && rest.front() == ' ')
        rest.remove_prefix(1);
    return std::string(rest);
}

// An unreadable file yields no lines and an empty result, which the test reports. "case" opens a
// case, "text" and "clipboard" fill it, and every other keyword becomes a step that Run checks.
std::vector<BoxCase> ParseCases(const std::string& path) {
    std::ifstream in(path);
    std::vector<BoxCase> cases;
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        if (line.empty() || line.front() == '#')
            continue;
        const size_t colon = line.find(':');
        if (colon == std::string::npos) {
            ADD_FAILURE() << path << ":" << lineNumber << ": no keyword";
            continue;
        }
        const std::string key = line.substr(0, colon);
        const std::string rest = AfterColon(line, colon);
        if (key == "case") {
            // Fields in declaration order: name, line, start, clipboard, steps.
            cases.push_back({rest, lineNumber, {}, std::nullopt, {}});
        } else if (cases.empty()) {
            ADD_FAILURE() << path << ":" << lineNumber << ": before the first case";
        } else if (key == "text") {
            cases.back().start = ParseMarked(rest);
        } else if (key == "clipboard") {
            cases.back().clipboard = rest;
        } else {
            cases.back().steps.push_back({key, rest, lineNumber});
        }
    }
    return cases;
}

class EditBoxCases : public CommandTest {
protected:
    // Puts the box into the starting state through its own commands: the text selected by
    // SetText, then the anchor and the caret placed.
    void Start(EditBox& box, const Marked& marked) {
        box.SetText(marked.text);
        box.ReceiveCommand("Test", "cursorhome", std::nullopt);
        // The box steps over whole characters; the marks are byte offsets at their starts.
        const int anchor = marked.anchor.value_or(marked.caret);
        // Stopping at the text's end keeps a mark beyond it from looping; the assertion then
        // reports the mismatch.
        while (box.Cursor() < anchor && box.Cursor() < static_cast<int>(box.Text().size()))
            box.ReceiveCommand("Test", "cursorright", std::nullopt);
        ASSERT_EQ(box.Cursor(), anchor) << "the anchor mark is inside a character";
        // The guard ends the loop if the caret steps over its mark without landing on it.
        for (int guard = 0; box.Cursor() != marked.caret && guard <= kMaxSteps; ++guard)
            box.ReceiveCommand("Test", box.Cursor() < marked.caret ? "cursorright" : "cursorleft",
                               std::string_view("select=true"));
        ASSERT_EQ(box.Cursor(), marked.caret) << "the caret mark is inside a character";
    }

    void Run(const BoxCase& c) {
        RecordingWidget owner("Owner");
        // Registered so that commands the box sends reach the owner, which records them for
        // want-sent.
        CommandSender::RegisterReceiver(&owner);
        EditBox box("Box", &owner);
        services.clipboard = c.clipboard;
        statusBar.ClearMessage();
        Start(box, c.start);
        bool sentChecked = false;
        std::vector<std::string> wantSent;
        for (const Step& step : c.steps) {
            SCOPED_TRACE("line " + std::to_string(step.lineNumber));
            if (step.kind == "do") {
                std::string words = step.text;
                std::optional<std::string> wantResult;
                // " => " separates the command from its expected result text.
                if (const size_t arrow = words.find(" => "); arrow != std::string::npos) {
                    wantResult = words.substr(arrow + 4);
                    words.resize(arrow);
                }
                const size_t space = words.find(' ');
                const std::string word = words.substr(0, space);
                CommandArgs arguments;
                std::string argumentText;
                if (space != std::string::npos) {
                    argumentText = Typed(words.substr(space + 1));
                    // arguments is a view into argumentText, which lives until after the call.
                    arguments = std::string_view(argumentText);
                }
                const CommandResult result = box.ReceiveCommand("Test", word, arguments);
                if (wantResult) {
                    // A null result is compared as the word "null".
                    EXPECT_EQ(result.IsNull() ? "null" : result.Text(), *wantResult);
                }
            } else if (step.kind == "type") {
                // Each character goes as typing sends it: its UTF-8 bytes in one command.
                const std::string all = Typed(step.text);
                std::string_view typed = all;
                while (!typed.empty()) {
                    const size_t length = DecodeUtf8(typed).length;
                    box.ReceiveCommand("Test", "insert_text", typed.substr(0, length));
                    typed.remove_prefix(length);
                }
            } else if (step.kind == "want") {
                // The expected side is built in an EditBox and printed through Mark, so both sides
                // use one notation.
                EXPECT_EQ(Mark(box), Mark(ParseMarkedBox(step.text)));
            } else if (step.kind == "want-clipboard") {
                EXPECT_EQ(services.clipboard.value_or("(empty)"), step.text);
            } else if (step.kind == "want-sent") {
                // An empty want-sent still expects that nothing was sent. The comparison happens
                // once, after all steps.
                sentChecked = true;
                if (!step.text.empty())
                    wantSent.push_back(step.text);
            } else if (step.kind == "want-error") {
                EXPECT_EQ(Error(), step.text);
            } else {
                ADD_FAILURE() << "unknown step " << step.kind;
            }
        }
        if (sentChecked) {
            EXPECT_EQ(owner.received, wantSent);
        }
        // Clears the registrations and restores the directory, so the next case starts with only
        // its own owner.
        CommandSender::ResetForTests();
        CommandSender::SetWidgetDirectory(&directory);
    }

    // The expected state as a box would hold it, for printing both sides alike.
    EditBox& ParseMarkedBox(const std::string& text) {
        // Replaced on each call, so a returned reference holds only until the next call.
        m_expected = std::make_unique<EditBox>("Expected", nullptr);
        Start(*m_expected, ParseMarked(text));
        return *m_expected;
    }

    std::unique_ptr<EditBox> m_expected;
};

TEST_F(EditBoxCases, EveryCaseGivesTheExpectedTextCaretAndSelection) {
    const std::string path = std::string(SCRIVLET_SOURCE_DIR) + "/tests/views/cases/editbox.txt";
    const std::vector<BoxCase> cases = ParseCases(path);
    ASSERT_FALSE(cases.empty()) << "no cases in " << path;
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(path + ":" + std::to_string(c.lineNumber) + ": " + c.name);
        Run(c);
    }
}

} // namespace
