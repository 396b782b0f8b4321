/*
 * The Python console is an output text viewer with an input box below it. Insert splits incoming
 * text into the viewer's lines by line feed and carriage return; m_pendingReturn carries a
 * carriage return at the end of one piece over to the next. Execute sends the input box's line to
 * the interpreter and keeps an unfinished statement in m_pendingInput until a later line completes
 * it. Commands, name lookup, layout, advancing and drawing are shared between the viewer and the
 * box.
 */
#include "auxiliary/PythonWindow.h"

#include "core/Application.h"
#include "core/Charset.h"
#include "core/StringHelpers.h"
#include "core/TextEncoding.h"
#include "gui/GuiServices.h"
#include "scripting/PythonInterface.h"

namespace {

TextViewer::Options ConsoleOptions() {
    TextViewer::Options options;
    options.horizontalScrolling = false;
    options.showCurrentLine = false;
    // The reserve (22) is the strip SetRect gives the input box (20 high), so output lines never
    // run under it.
    options.bottomReserve = PythonWindow::kInputReserve;
    options.tabSize = 8;
    options.contextMenuTitle = "PythonWindow Context Menu";
    options.profileSection = "PythonWindow";
    return options;
}

} // namespace

PythonWindow::PythonWindow(Widget* parent, PythonInterface* python)
    : TextViewer("PythonOutput", parent, ConsoleOptions()), m_python(python),
      m_inputBox("EditBox", this) {
    m_inputBox.Clear();
    Insert(">>> ");
}

// Lines() must hold at least one line; Insert also appends to back() on that assumption.
void PythonWindow::EmptyLastLine() {
    Lines().back().clear();
}

void PythonWindow::Insert(std::string_view utf8OrBytes) {
    // The viewer holds UTF-8, which is what scripts print and what is typed; a piece that is not
    // UTF-8 (an 8-bit macro's) is read through the 8-bit set, as every command's text is.
    const bool asIs = IsValidUtf8(utf8OrBytes);
    const std::string converted = asIs ? std::string() : BytesToUtf8(utf8OrBytes);
    const std::string_view text = asIs ? utf8OrBytes : std::string_view(converted);
    std::vector<std::string>& lines = Lines();
    size_t start = 0;
    // A carriage return left over from the last piece is applied now. "abc\r" then "\n" keeps
    // "abc" and starts a new line; "abc\r" then "x" leaves the line as "x".
    if (m_pendingReturn && !text.empty()) {
        m_pendingReturn = false;
        if (text.front() != '\n')
            EmptyLastLine();
    }
    // Runs of ordinary bytes are appended at once: a long print is one append, not one per byte.
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\n' && c != '\r')
            continue;
        // For "ab\r\ncd", the '\r' appends "ab" and is dropped because '\n' follows, the '\n'
        // starts a new line, and "cd" is appended after the loop.
        lines.back().append(text.substr(start, i - start));
        start = i + 1;
        if (c == '\n') {
            lines.emplace_back();
        } else if (i + 1 == text.size()) {
            m_pendingReturn = true;
        } else if (text[i + 1] != '\n') {
            EmptyLastLine();
        }
    }
    lines.back().append(text.substr(start));
    // The target puts the last line's bottom at the view's bottom: 100 lines of 16 px in a 400 px
    // view give 1200.
    SetVerticalTarget(static_cast<double>(LineCount()) * LineHeight() - ViewHeight());
    RequestRedraw();
}

void PythonWindow::Execute() {
    const std::string line = m_inputBox.Text();
    Insert(line + "\n");
    // A continuation line joins the statement collected so far after a line feed.
    std::string source = m_pendingInput.empty() ? line : m_pendingInput + "\n" + line;
    m_pendingInput.clear();
    m_inputBox.Clear();
    if (source.empty() || source.front() == '#')
        return;
    if (m_python == nullptr) {
        Insert("Python is not running\n>>> ");
        return;
    }
    // A blank line is reported separately because it is what ends an open block, as after a for
    // loop.
    const bool emptyLine = line.find_first_not_of(" \t") == std::string::npos;
    switch (m_python->RunConsoleInput(source, emptyLine)) {
    case PythonInterface::ConsoleOutcome::Incomplete:
        // The whole source is kept, so the next line is compiled together with it.
        m_pendingInput = std::move(source);
        Insert("... ");
        break;
    case PythonInterface::ConsoleOutcome::Ran:
    case PythonInterface::ConsoleOutcome::Refused:
        // A syntax error has been printed; the next statement starts afresh either way.
        Insert("\n>>> ");
        break;
    }
}

CommandResult PythonWindow::ReceiveCommand(std::string_view sender, std::string_view command,
                                           CommandArgs arguments) {
    // History commands answer Null, not Nothing like the other handled commands.
    if (StartsWithNoCase(command, "History")) {
        m_inputBox.ReceiveCommand(sender, command, arguments);
        return CommandResult::Null();
    }
    if (EqualsNoCase(command, "EditBoxReturn")) {
        Execute();
    } else if (EqualsNoCase(command, "InsertLine") || EqualsNoCase(command, "Insert")) {
        Insert(arguments.value_or(std::string_view()));
    } else if (EqualsNoCase(command, "insert_text")) {
        m_inputBox.ReceiveCommand(sender, command, arguments);
    } else {
        return TextViewer::ReceiveCommand(sender, command, arguments);
    }
    return CommandResult::Nothing();
}

Widget* PythonWindow::GetWidgetByName(std::string_view name) {
    if (EqualsNoCase(name, m_inputBox.Name()))
        return &m_inputBox;
    return TextViewer::GetWidgetByName(name);
}

void PythonWindow::SetRect(int x, int y, int width, int height) {
    TextViewer::SetRect(x, y, width, height);
    // The box sits 2 px in, in the bottom reserve, and stops 3 px short of the vertical scroll
    // bar.
    m_inputBox.SetRect(x + 2, y + height - kInputReserve, width - VerticalBar().Width() - 3,
                       kInputHeight);
}

void PythonWindow::Advance() {
    if (IsHidden())
        return;
    TextViewer::Advance();
    m_inputBox.AdvanceBox();
}

void PythonWindow::Render() {
    TextViewer::Render();
    m_inputBox.RenderBox(true);
}
