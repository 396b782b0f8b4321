// Runs the editing cases of tests/document/cases/*.txt: each case is a starting text with the
// caret and selection marked, commands, and the text, caret and selection expected after them.
// The notation is described at the top of every case file.

#include "core/Application.h"
#include "core/Charset.h"
#include "core/PrefsManager.h"
#include "document/BookmarksManager.h"
#include "document/Document.h"
#include "document/DocumentCommands.h"
#include "document/DocumentEditing.h"
#include "document/DocumentEnvironment.h"
#include "document/DocumentServices.h"
#include "document/PrintService.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One side of a case, either the starting state or the expected one. An empty anchor means no
// selection, and Observe leaves it empty even for an active selection whose anchor sits on the
// caret.
struct Marked {
    std::vector<std::string> lines;
    TextPosition caret;
    std::optional<TextPosition> anchor;
};

// A "do:" line sets word, and a "type:" line leaves it empty, which is how RunCase tells typing
// from a command. result is checked only when the line gave one after " => ", and lineNumber is
// used in the failure message.
struct Step {
    std::string word;     // empty for a "type:" step
    std::string argument; // the text typed, for a "type:" step
    bool hasArgument = false;
    std::optional<std::string> result;
    int lineNumber = 0;
};

// Filled by ParseCases. source is the case as written, comments included, and it is printed above
// the failures. A missing want leaves the text unchecked. checkLog is set by any "want-log:" line,
// so a bare "want-log:" demands an empty log.
struct EditCase {
    std::string name;
    std::string source;
    std::vector<std::string> settings;
    std::optional<std::string> clipboard;
    bool clipboardBusy = false;
    Marked start;
    std::vector<Step> steps;
    std::optional<Marked> want;
    std::optional<std::string> wantClipboard;
    std::vector<std::string> wantLog;
    bool checkLog = false;
    std::optional<std::string> wantBookmarks;
    bool undoRestores = false;
    // The file the document is loaded from instead of the marked text, and the bytes saving
    // writes afterwards.
    std::optional<std::string> file;
    std::optional<std::string> wantSaved;
};

// Records what the commands asked of the rest of the editor.
class FakeServices : public DocumentServices {
public:
    // While clipboardBusy is set, reads give nothing and writes fail, leaving clipboard unchanged.
    // pageLines stays 0 unless a "Page=" setting gives it.
    std::optional<std::string> clipboard;
    bool clipboardBusy = false;
    int pageLines = 0;
    std::vector<std::string> log;

    // Messages and errors share one log with prompts, focus, margins and print entries, so a case
    // can check their order.
    void ShowMessage(std::string_view text) override { Log("message: ", text); }
    void ShowError(std::string_view text) override { Log("error: ", text); }
    void TakeInput(std::string_view prompt, std::string_view initial, std::string_view object,
                   std::string_view command) override {
        // For example, prompt "Go to", initial "5", object "doc" and command "GotoLine" log as
        // "prompt: Go to [5] doc GotoLine".
        log.push_back("prompt: " + std::string(prompt) + " [" + std::string(initial) + "] " +
                      std::string(object) + " " + std::string(command));
    }
    void FocusCurrentView() override { log.emplace_back("focus"); }
    // Default stream formatting, so a margin of 0.5 logs "margin: 0.5".
    void SetScrollMargin(const Document&, double margin) override {
        std::ostringstream text;
        text << "margin: " << margin;
        log.push_back(text.str());
    }
    int PageLineCount(const Document&) override { return pageLines; }
    std::optional<std::string> GetClipboardText() override {
        return clipboardBusy ? std::nullopt : clipboard;
    }
    // A busy clipboard refuses the write and keeps its old text.
    bool PutClipboardText(std::string_view text) override {
        if (clipboardBusy)
            return false;
        clipboard = std::string(text);
        return true;
    }
    // The clipboard holds 8-bit text here: a UTF-8 document's text reaches it through the
    // conversions DocumentServices makes by default.

private:
    void Log(std::string_view kind, std::string_view text) {
        log.push_back(std::string(kind) + std::string(text));
    }
};

// Records the print job the commands drive: its start code, after how many lines it is
// cancelled, and its end code.
class FakePrinter : public PrintService {
public:
    // Writes into the log it is given. RunCase passes the services' log, so print entries fall in
    // order among the messages, and that log must outlive the printer.
    explicit FakePrinter(std::vector<std::string>& log) : m_log(log) {}
    int startCode = 0;
    int endCode = 0;
    std::optional<int> cancelAfter;

    // Each job restarts the count used by cancelAfter. The returned start code comes from the
    // "Print=" setting.
    int BeginPrintJob(const std::string& name, int lineCount, TextEncoding) override {
        m_log.push_back("print job: " + name + " (" + std::to_string(lineCount) + " lines)");
        m_printed = 0;
        return startCode;
    }
    bool PrintLine(std::string_view line, int tabSize) override {
        m_log.push_back("print line: " + std::string(line) + " (tab " + std::to_string(tabSize) +
                        ")");
        // Returns false on the cancelAfter-th line. With cancelAfter 2, the first call counts 1
        // and goes on, and the second counts 2 and stops. Without cancelAfter, every line goes on.
        return !cancelAfter || ++m_printed < *cancelAfter;
    }
    int EndPrintJob() override {
        m_log.emplace_back("print end");
        return endCode;
    }
    void CancelPrintJob() override { m_log.emplace_back("print cancel"); }
    // Makes an error shown for a failing job read as "code N" in the log, e.g. "code 3".
    std::string PrintErrorText(int code) override { return "code " + std::to_string(code); }

private:
    std::vector<std::string>& m_log;
    int m_printed = 0;
};

// Knows every language, so that a case can give its document one; each has the case's comment
// marker.
class AnyLanguageEnvironment : public DocumentEnvironment {
public:
    std::string marker;
    // Any language name is accepted. Only a document with no language gets an empty marker, and
    // the case's marker stays empty until a "Marker=" setting gives one.
    bool LanguageExists(std::string_view) override { return true; }
    std::string LineCommentMarker(std::string_view language) override {
        return language.empty() ? std::string() : marker;
    }
};

// Strips spaces and tabs only, so " a b\t" gives "a b". A line of blanks gives an empty string.
std::string Trim(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const size_t last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

// \t tab, \s space, \r carriage return, \n line feed, \\ backslash; in typed text \n is Enter
// (13), \l a bare line feed (10), \b Backspace (8) and \d Delete (127). Any other escaped character
// stands for itself.
std::string Unescape(std::string_view text, bool typed) {
    // A backslash at the very end is kept as is. Outside typed text, \l, \b and \d give the plain
    // letter.
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // A lone final backslash has nothing to escape, so it is copied.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char c = text[++i];
        switch (c) {
        case 't':
            out += '\t';
            break;
        case 's':
            out += ' ';
            break;
        case 'r':
            out += '\r';
            break;
        case 'n':
            out += typed ? '\r' : '\n';
            break;
        case 'l':
            out += typed ? '\n' : 'l';
            break;
        case 'b':
            out += typed ? '\b' : 'b';
            break;
        case 'd':
            out += typed ? '\x7f' : 'd';
            break;
        case 'x':
            // \xHH: one byte by its value, for bytes that are no UTF-8 of their own.
            if (i + 2 < text.size()) {
                out +=
                    static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
                i += 2;
            } else {
                out += c;
            }
            break;
        default:
            out += c;
            break;
        }
    }
    return out;
}

// Reads one marked line: | is the caret, ^ the anchor, each optionally followed by {column} for a
// place beyond the line's end.
void ParseMarkedLine(std::string_view text, int y, Marked& marked) {
    // Columns are byte counts of the text read so far, so "a\tb|" puts the caret at column 3. A
    // later | or ^ on the same line replaces an earlier one.
    std::string line;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Escapes are handled before the markers, so "\|" is a literal bar rather than the caret.
        // \x takes four characters (backslash, x and two digits), and every other escape takes
        // two.
        if (c == '\\' && i + 1 < text.size()) {
            const size_t length = text[i + 1] == 'x' ? 4 : 2;
            line += Unescape(text.substr(i, length), false);
            i += length - 1;
            continue;
        }
        if (c != '|' && c != '^') {
            line += c;
            continue;
        }
        TextPosition position{static_cast<int>(line.size()), y};
        // An explicit column replaces the byte count. For example, "ab|{5}" puts the caret at (5,
        // y) on the line "ab".
        if (i + 1 < text.size() && text[i + 1] == '{') {
            const size_t close = text.find('}', i);
            position.x = std::stoi(std::string(text.substr(i + 2, close - i - 2)));
            i = close;
        }
        if (c == '|')
            marked.caret = position;
        else
            marked.anchor = position;
    }
    // Every ">" line adds a line, even an empty one. The caller passes the current line count as
    // y, so markers land on the line being read.
    marked.lines.push_back(line);
}

// The canonical form both sides are compared in.
std::string Render(const Marked& marked) {
    // Expected and observed states both pass through here, so differences in notation don't count
    // and failures print in a single form.
    std::string out;
    for (int y = 0; y < static_cast<int>(marked.lines.size()); ++y) {
        const std::string& line = marked.lines[static_cast<size_t>(y)];
        // The index after the last non-space. Spaces from there on are written as \s so they show
        // up: "a  " renders as ">a\s\s", and a line of only spaces is escaped whole.
        const size_t trailing =
            line.find_last_not_of(' ') == std::string::npos ? 0 : line.find_last_not_of(' ') + 1;
        out += '>';
        const auto mark = [&](char c, const TextPosition& at) {
            if (at.y != y)
                return;
            out += c;
            if (at.x > static_cast<int>(line.size()))
                out += "{" + std::to_string(at.x) + "}";
        };
        // The loop runs one past the last byte so a mark can sit at the line's end. At that point
        // a position further right is printed there with its column, e.g. ">ab|{5}". The anchor
        // goes before the caret when both are at one column.
        for (size_t x = 0; x <= line.size(); ++x) {
            const int column = static_cast<int>(x);
            const bool beyondEnd = x == line.size();
            if (marked.anchor &&
                (marked.anchor->x == column || (beyondEnd && marked.anchor->x > column)))
                mark('^', *marked.anchor);
            if (marked.caret.x == column || (beyondEnd && marked.caret.x > column))
                mark('|', marked.caret);
            if (beyondEnd)
                break;
            const char c = line[x];
            if (c == '\t')
                out += "\\t";
            else if (c == '\r')
                out += "\\r";
            else if (c == '\\' || c == '|' || c == '^')
                out += std::string("\\") + c;
            else if (c == ' ' && x >= trailing)
                out += "\\s";
            else
                out += c;
        }
        out += '\n';
    }
    return out;
}

Marked Observe(const Document& document) {
    Marked marked;
    for (int y = 0; y < document.LineCount(); ++y)
        marked.lines.emplace_back(document.GetLine(y));
    const DocumentCursor& cursor = document.Cursor();
    marked.caret = {cursor.x, cursor.y};
    // A selection whose anchor sits on the caret is treated like no selection, which matches how
    // Render treats a missing anchor.
    if (cursor.selectionActive && (cursor.anchorX != cursor.x || cursor.anchorY != cursor.y))
        marked.anchor = TextPosition{cursor.anchorX, cursor.anchorY};
    return marked;
}

Step ParseStep(std::string_view rest, int lineNumber) {
    Step step;
    step.lineNumber = lineNumber;
    // Splits off the expected result. A result written as "" stands for an empty string.
    const size_t arrow = rest.find(" => ");
    if (arrow != std::string_view::npos) {
        const std::string result = Trim(rest.substr(arrow + 4));
        step.result = result == "\"\"" ? "" : Unescape(result, false);
        rest = rest.substr(0, arrow);
    }
    const std::string command = Trim(rest);
    const size_t space = command.find(' ');
    // The first word is the command, and the rest after one space is its argument. An argument
    // written as "" is empty but still present, unlike a line with no argument. For example, "Word
    // a\sb => x" gives word "Word", argument "a b" and result "x".
    step.word = command.substr(0, space);
    if (space != std::string::npos) {
        const std::string argument = command.substr(space + 1);
        step.hasArgument = true;
        step.argument = argument == "\"\"" ? "" : Unescape(argument, false);
    }
    return step;
}

// A missing file gives no cases, which the test then reports.
std::vector<EditCase> ParseCases(const std::string& path) {
    std::ifstream file(path);
    std::vector<EditCase> cases;
    Marked* block = nullptr;
    std::string raw;
    int lineNumber = 0;
    while (std::getline(file, raw)) {
        ++lineNumber;
        // Every line after a "case:" line, blank and "#" lines included, joins that case's source
        // until the next "case:" line. Lines before the first case are ignored.
        if (!cases.empty() && raw.rfind("case:", 0) != 0)
            cases.back().source += raw + "\n";
        if (raw.empty() || raw[0] == '#')
            continue;
        // ">" lines go to the block opened by the latest "text:" or "want:". Any other key line
        // clears block, so ">" lines after it are dropped.
        if (raw[0] == '>') {
            if (block != nullptr) {
                const std::string_view text =
                    std::string_view(raw).substr(raw.size() > 1 && raw[1] == ' ' ? 2 : 1);
                ParseMarkedLine(text, static_cast<int>(block->lines.size()), *block);
            }
            continue;
        }
        const size_t colon = raw.find(':');
        // A line without a colon is its own key with an empty rest, so "undo-restores" works with
        // or without a colon. Unknown keys are ignored.
        const std::string key = raw.substr(0, colon);
        const std::string rest = colon == std::string::npos ? "" : Trim(raw.substr(colon + 1));
        if (key == "case") {
            cases.emplace_back();
            cases.back().name = rest;
            cases.back().source = raw + "\n";
            continue;
        }
        if (cases.empty())
            continue;
        EditCase& current = cases.back();
        block = nullptr;
        if (key == "set") {
            std::istringstream words(rest);
            // Settings split on whitespace, so a setting's value cannot hold spaces.
            for (std::string word; words >> word;)
                current.settings.push_back(word);
        } else if (key == "clipboard") {
            if (rest == "busy")
                current.clipboardBusy = true;
            else
                current.clipboard = Unescape(rest, false);
        } else if (key == "text") {
            block = &current.start;
        } else if (key == "want") {
            current.want.emplace();
            block = &*current.want;
        } else if (key == "do") {
            current.steps.push_back(ParseStep(rest, lineNumber));
        } else if (key == "type") {
            // Typed text uses the typed escapes, so \n is Enter and \b is Backspace. The step's
            // empty word marks it as typing.
            Step step;
            step.argument = Unescape(rest, true);
            step.lineNumber = lineNumber;
            current.steps.push_back(step);
        } else if (key == "want-clipboard") {
            current.wantClipboard = Unescape(rest, false);
        } else if (key == "want-log") {
            current.checkLog = true;
            // Each line adds one expected entry in order. An empty line only turns checking on.
            if (!rest.empty())
                current.wantLog.push_back(Unescape(rest, false));
        } else if (key == "want-bookmarks") {
            current.wantBookmarks = rest;
        } else if (key == "undo-restores") {
            current.undoRestores = true;
        } else if (key == "file") {
            current.file = Unescape(rest, false);
        } else if (key == "want-saved") {
            current.wantSaved = Unescape(rest, false);
        }
    }
    return cases;
}

std::string ResultText(const CommandResult& result) {
    if (result.IsNull())
        return "null";
    if (result.IsNothing())
        return "nothing";
    return result.Text();
}

// Settings are applied in their written order before the text is built. A name this loop does not
// know becomes an integer preference.
void Setup(const EditCase& c, Document& document, PrefsManager& prefs, FakeServices& services,
           AnyLanguageEnvironment& environment, BookmarksManager& bookmarks, FakePrinter& printer) {
    services.clipboard = c.clipboard;
    services.clipboardBusy = c.clipboardBusy;
    DocumentCursor& cursor = document.Cursor();
    std::string item;
    std::vector<int> bookmarkedLines;
    for (const std::string& setting : c.settings) {
        const size_t equals = setting.find('=');
        const std::string name = setting.substr(0, equals);
        const std::string value = setting.substr(equals + 1);
        if (name == "ColumnMode")
            cursor.columnMode = value == "1";
        else if (name == "Overwrite")
            cursor.overwrite = value == "1";
        else if (name == "LineEnding")
            document.SetLineEnding(value == "unix" ? LineEnding::Unix : LineEnding::Dos);
        else if (name == "Page")
            services.pageLines = std::stoi(value);
        else if (name == "Path")
            document.SetPath(value);
        else if (name == "Language")
            document.SetLanguage(value);
        else if (name == "Print") {
            printer.startCode = std::stoi(value);
            // Only cases with "Print=" get a print service, since RunCase installs none.
            SetPrintService(&printer);
        } else if (name == "PrintEnd")
            printer.endCode = std::stoi(value);
        else if (name == "PrintCancelAfter")
            printer.cancelAfter = std::stoi(value);
        else if (name == "Marker")
            environment.marker = value;
        else if (name == "Encoding")
            DocumentCommands(document).ReceiveCommand("test", "SetEncoding", value);
        else if (name == "Bookmarks")
            for (std::istringstream lines(value); std::getline(lines, item, ',');)
                bookmarkedLines.push_back(std::stoi(item));
        else
            prefs.SetInt(name, std::stoi(value));
    }
    for (size_t y = 0; y < c.start.lines.size(); ++y) {
        const int line = static_cast<int>(y);
        // The text is added byte by byte at the end of each line, and "\n" at the end of the
        // previous line starts the next one. With no undo records, the starting text is what a
        // full Undo returns to.
        if (y > 0)
            document.InsertNoUndo(document.LineLength(line - 1), line - 1, '\n');
        for (const char ch : c.start.lines[y])
            document.InsertNoUndo(document.LineLength(line), line, ch);
    }
    // Set once the lines are there, so that building the text does not move them.
    for (const int line : bookmarkedLines)
        bookmarks.ToggleBookmark(line, document.GetPath());
    // The caret and anchor are set directly without clamping, so marked columns beyond a line's
    // end stay as given.
    cursor.x = c.start.caret.x;
    cursor.y = c.start.caret.y;
    if (c.start.anchor) {
        cursor.anchorX = c.start.anchor->x;
        cursor.anchorY = c.start.anchor->y;
        cursor.selectionActive = true;
    }
}

// Types the characters: in a UTF-8 document each character of the (UTF-8) text by its code
// point, a byte that is no UTF-8 by itself; in an 8-bit one byte by byte.
void Type(Document& document, std::string_view text) {
    DocumentEditing editing(document);
    while (!text.empty()) {
        // In a UTF-8 document, the two bytes of "é" are typed as one character. A byte that does
        // not decode, and every byte of an 8-bit document, goes through TypeChar alone.
        const Utf8Char decoded = DecodeUtf8(text);
        if (document.GetEncoding() == TextEncoding::Utf8 && decoded.codePoint) {
            editing.TypeCharacter(*decoded.codePoint);
            text.remove_prefix(decoded.length);
        } else {
            editing.TypeChar(text[0]);
            text.remove_prefix(1);
        }
    }
}

// Runs one case; the failures found, empty when it passed.
std::string RunCase(const EditCase& c) {
    // Each case gets new preferences, services, environment, bookmarks and printer, so no case
    // sees another's state. The document objects are installed globally here and taken back at the
    // end.
    Document document;
    PrefsManager prefs;
    FakeServices services;
    g_app.prefsManager = &prefs;
    DocumentServices* previous = SetDocumentServices(&services);
    AnyLanguageEnvironment environment;
    DocumentEnvironment* previousEnvironment = SetDocumentEnvironment(&environment);
    BookmarksManager bookmarks;
    g_bookmarksManager = &bookmarks;
    FakePrinter printer(services.log);
    // Starts with no print service, and a "Print=" setting installs the fake printer.
    PrintService* previousPrinter = SetPrintService(nullptr);
    const TempFolder folder;
    std::ostringstream failures;
    if (c.file && !document.Load(folder.Write("opened.txt", *c.file)))
        failures << "the file did not load\n";
    // Cleared after loading, so anything said while opening the file is left out of the log.
    services.log.clear();
    Setup(c, document, prefs, services, environment, bookmarks, printer);
    // A failing step is recorded without stopping, so later steps and checks still run. Each
    // command goes through a new DocumentCommands over the same document.
    for (const Step& step : c.steps) {
        if (step.word.empty()) {
            Type(document, step.argument);
            continue;
        }
        const CommandArgs arguments =
            step.hasArgument ? CommandArgs(step.argument) : CommandArgs(std::nullopt);
        const CommandResult result =
            DocumentCommands(document).ReceiveCommand("test", step.word, arguments);
        if (step.result && ResultText(result) != *step.result)
            failures << "line " << step.lineNumber << ": " << step.word << " gave '"
                     << ResultText(result) << "', expected '" << *step.result << "'\n";
    }
    if (c.want) {
        const std::string want = Render(*c.want);
        const std::string got = Render(Observe(document));
        if (want != got)
            failures << "expected:\n" << want << "got:\n" << got;
    }
    if (c.wantBookmarks) {
        std::string lines;
        // Joined with commas, e.g. "1,4". With no bookmarks the result is empty, so a bare
        // "want-bookmarks:" expects none.
        for (const int line : bookmarks.GetBookmarkedLines(document.GetPath()))
            lines += (lines.empty() ? "" : ",") + std::to_string(line);
        if (lines != *c.wantBookmarks)
            failures << "bookmarks: expected '" << *c.wantBookmarks << "', got '" << lines << "'\n";
    }
    if (c.undoRestores) {
        // One Undo takes the whole of the steps back: the starting text, byte for byte.
        DocumentCommands(document).ReceiveCommand("test", "Undo", std::nullopt);
        Marked restored = Observe(document);
        // Only the lines are compared. The starting caret and selection are copied in so the
        // printed versions differ in text alone.
        if (restored.lines != c.start.lines) {
            restored.caret = c.start.caret;
            restored.anchor = c.start.anchor;
            failures << "one Undo gave:\n"
                     << Render(restored) << "instead of:\n"
                     << Render(c.start);
        }
    }
    if (c.wantSaved) {
        const std::string path = folder / "saved.txt";
        // The saved bytes are compared whole, line endings and encoding included.
        if (!document.WriteFile(path))
            failures << "the document did not save\n";
        else if (const std::string saved = ReadTestFile(path); saved != *c.wantSaved)
            failures << "saved: expected '" << *c.wantSaved << "', got '" << saved << "'\n";
    }
    // An expected clipboard against an empty one fails and shows "(none)".
    if (c.wantClipboard && services.clipboard != c.wantClipboard)
        failures << "clipboard: expected '" << *c.wantClipboard << "', got '"
                 << services.clipboard.value_or("(none)") << "'\n";
    // The whole log is compared in order, with nothing extra allowed.
    if (c.checkLog && services.log != c.wantLog) {
        failures << "log expected:\n";
        for (const std::string& entry : c.wantLog)
            failures << "  " << entry << "\n";
        failures << "log got:\n";
        for (const std::string& entry : services.log)
            failures << "  " << entry << "\n";
    }
    SetDocumentServices(previous);
    SetPrintService(previousPrinter);
    SetDocumentEnvironment(previousEnvironment);
    g_app.prefsManager = nullptr;
    g_bookmarksManager = nullptr;
    return failures.str();
}

class EditCases : public testing::TestWithParam<const char*> {};

// Each file runs all of its cases. A failing case adds a failure with its source and lets the rest
// run.
TEST_P(EditCases, EveryCaseGivesTheExpectedText) {
    const std::string path =
        std::string(SCRIVLET_SOURCE_DIR) + "/tests/document/cases/" + GetParam() + ".txt";
    const std::vector<EditCase> cases = ParseCases(path);
    ASSERT_FALSE(cases.empty()) << "no cases in " << path;
    for (const EditCase& c : cases) {
        const std::string failures = RunCase(c);
        if (!failures.empty())
            ADD_FAILURE() << "case '" << c.name << "' (" << GetParam() << ".txt):\n"
                          << c.source << "---\n"
                          << failures;
    }
}

// Each file's name becomes its test's name, e.g.
// Files/EditCases.EveryCaseGivesTheExpectedText/utf8.
INSTANTIATE_TEST_SUITE_P(Files, EditCases,
                         testing::Values("movement", "selection", "column_mode", "typing",
                                         "deletion", "clipboard", "undo", "commands", "indent",
                                         "comment", "reformat", "bookmarks", "utf8"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

} // namespace
