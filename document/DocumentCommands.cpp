/*
 * DocumentCommands turns command words and their optional arguments into actions on one document.
 * ReceiveCommand first tests the prefixes "Cursor", "Get" and "Set" and hands the rest of the word
 * to movement, queries or settings; any other word is looked up in kEntries and run through its
 * member handler. The selection, movement and editing helpers are all built over the same
 * document, so they act on the caret that m_document.Cursor() returns. A handler's outcome reaches
 * the user through DocumentServices messages, the scroll margin and focus; only Get returns a
 * Value, an unknown word gives Null, and a handled one gives Nothing.
 */
#include "document/DocumentCommands.h"

#include "core/Application.h"
#include "core/CommandSender.h"
#include "core/StringHelpers.h"
#include "document/BlockReformatting.h"
#include "document/BookmarksManager.h"
#include "document/Document.h"
#include "document/DocumentServices.h"
#include "document/PrintService.h"

#include <string>

namespace {

// How far from the view's edges the caret lands after a jump, as a fraction of the view.
constexpr double kMarginAfterUndo = 0.1;
// GotoBookmark also uses the undo margin; a line reached by number lands further from the edge,
// 0.3 of the view against 0.1.
constexpr double kMarginAfterGotoLine = 0.3;

// The run of digits at the start of the text, without leading zeros ("0" for zeros only).
std::string_view LeadingDigits(std::string_view text) {
    size_t end = 0;
    while (end < text.size() && IsDigit(text[end]))
        ++end;
    size_t first = 0;
    // first + 1 < end keeps the last digit, so "007abc" gives end 3, first 2 and "7", and "000"
    // gives "0"; text without a leading digit gives an empty view.
    while (first + 1 < end && text[first] == '0')
        ++first;
    return text.substr(first, end - first);
}

// The line a run of digits names; a number too long for an int is no line of any document.
long long LineNumberOf(std::string_view digits) {
    // Eleven or more digits give -1, which GotoLine's range check rejects; ten digits are at most
    // 9999999999, which fits in a long long, so the loop below cannot overflow.
    if (digits.size() > 10)
        return -1;
    long long value = 0;
    for (const char c : digits)
        value = value * 10 + (c - '0');
    return value;
}

} // namespace

// FindEntry scans this table in order and takes the first case-insensitive match; every handler
// takes a Call, and GotoLine, Print and MakeWritable reach their public overloads through one-line
// wrappers in the header.
const DocumentCommands::Entry DocumentCommands::kEntries[] = {
    {"IndentBlock", &DocumentCommands::IndentBlock},
    {"UnindentBlock", &DocumentCommands::UnindentBlock},
    {"Cut", &DocumentCommands::Cut},
    {"Copy", &DocumentCommands::Copy},
    {"DeleteSelection", &DocumentCommands::DeleteSelection},
    {"Replace", &DocumentCommands::Replace},
    {"ToggleColumnMode", &DocumentCommands::ToggleColumnMode},
    {"Insert", &DocumentCommands::Insert},
    {"Paste", &DocumentCommands::Paste},
    {"Redo", &DocumentCommands::Redo},
    {"Save", &DocumentCommands::Save},
    {"SelectAll", &DocumentCommands::SelectAll},
    {"Undo", &DocumentCommands::Undo},
    {"ToggleBookmark", &DocumentCommands::ToggleBookmark},
    {"GotoBookmark", &DocumentCommands::GotoBookmark},
    {"GotoLine", &DocumentCommands::GotoLine},
    {"ToggleComment", &DocumentCommands::ToggleComment},
    {"ToggleOverwrite", &DocumentCommands::ToggleOverwrite},
    {"ReformatParagraph", &DocumentCommands::ReformatParagraph},
    {"ConvertToDos", &DocumentCommands::ConvertToDos},
    {"ConvertToUnix", &DocumentCommands::ConvertToUnix},
    {"Print", &DocumentCommands::Print},
    {"MakeWritable", &DocumentCommands::MakeWritable},
    {"StartUndoGroup", &DocumentCommands::StartUndoGroup},
    {"EndUndoGroup", &DocumentCommands::EndUndoGroup},
    {"RemoveTrailingSpace", &DocumentCommands::RemoveTrailingSpace},
    // The view moves by its own page and scrolls with it; these serve senders without a view.
    {"PageUp", &DocumentCommands::PageUp},
    {"PageDown", &DocumentCommands::PageDown},
};

// The helpers are initialized in their declared order, after m_document, and each keeps a
// reference to the same document.
DocumentCommands::DocumentCommands(Document& document)
    : m_document(document), m_selection(document), m_movement(document), m_editing(document) {}

// A linear scan of kEntries; nullptr when no word matches, which ReceiveCommand turns into Null.
const DocumentCommands::Entry* DocumentCommands::FindEntry(std::string_view word) {
    for (const Entry& entry : kEntries) {
        if (EqualsNoCase(word, entry.word))
            return &entry;
    }
    return nullptr;
}

// The sender is not read. The prefix tests run before the table lookup, so "CursorWordLeft"
// reaches CursorCommand as "WordLeft" and "GetTabSize" reaches GetCommand as "TabSize".
CommandResult DocumentCommands::ReceiveCommand(std::string_view, std::string_view command,
                                               CommandArgs arguments) {
    // The "select" flag is read once for every command, also for those that ignore it.
    const Call call{arguments, GetArgFlag(arguments, "select")};
    static constexpr std::string_view kCursor = "Cursor";
    static constexpr std::string_view kGet = "Get";
    static constexpr std::string_view kSet = "Set";
    if (StartsWithNoCase(command, kCursor))
        return CursorCommand(command.substr(kCursor.size()), call.select);
    if (StartsWithNoCase(command, kGet))
        return GetCommand(command.substr(kGet.size()));
    if (StartsWithNoCase(command, kSet))
        return SetCommand(command.substr(kSet.size()), call);
    const Entry* entry = FindEntry(command);
    if (entry == nullptr)
        return CommandResult::Null();
    (this->*entry->handler)(call);
    return CommandResult::Nothing();
}

// Each word maps to one movement, and select is passed on unchanged; an unknown word gives Null,
// unlike Get and Set.
CommandResult DocumentCommands::CursorCommand(std::string_view word, bool select) {
    if (EqualsNoCase(word, "Up"))
        m_movement.CursorUp(select);
    else if (EqualsNoCase(word, "Down"))
        m_movement.CursorDown(select);
    else if (EqualsNoCase(word, "Left"))
        m_movement.CursorLeft(select);
    else if (EqualsNoCase(word, "Right"))
        m_movement.CursorRight(select);
    else if (EqualsNoCase(word, "WordLeft"))
        m_movement.CursorWordLeft(select);
    else if (EqualsNoCase(word, "WordRight"))
        m_movement.CursorWordRight(select);
    else if (EqualsNoCase(word, "Home"))
        m_movement.CursorHome(select);
    else if (EqualsNoCase(word, "End"))
        m_movement.CursorEnd(select);
    else if (EqualsNoCase(word, "Top"))
        m_movement.CursorTop(select);
    else if (EqualsNoCase(word, "Bottom"))
        m_movement.CursorBottom(select);
    else
        return CommandResult::Null();
    return CommandResult::Nothing();
}

// Every value is returned as a string; CursorX is the character index into the line, not a display
// column.
CommandResult DocumentCommands::GetCommand(std::string_view word) {
    const DocumentCursor& cursor = m_document.Cursor();
    if (EqualsNoCase(word, "Filename"))
        return CommandResult::Value(m_document.GetPath());
    if (EqualsNoCase(word, "SelectionBlock"))
        return CommandResult::Value(m_selection.GetSelectionText());
    if (EqualsNoCase(word, "CursorX"))
        return CommandResult::Value(IntToString(cursor.x));
    if (EqualsNoCase(word, "CursorY"))
        return CommandResult::Value(IntToString(cursor.y));
    if (EqualsNoCase(word, "TabsAsSpaces"))
        return CommandResult::Value(EditSettings::For(m_document).tabsAsSpaces ? "1" : "0");
    if (EqualsNoCase(word, "TabSize"))
        return CommandResult::Value(IntToString(EditSettings::TabSize(m_document)));
    if (EqualsNoCase(word, "Highlighter"))
        return CommandResult::Value(m_document.GetLanguage());
    if (EqualsNoCase(word, "Encoding"))
        return CommandResult::Value(std::string(EncodingName(m_document.GetEncoding())));
    // An unknown query gives Nothing rather than Null, so a caller cannot tell it from a command
    // that was done.
    return CommandResult::Nothing();
}

// Always gives Nothing: Highlighter without an argument does nothing, and CursorPos without x or y
// uses 0 for the missing one.
CommandResult DocumentCommands::SetCommand(std::string_view word, const Call& call) {
    if (EqualsNoCase(word, "Highlighter")) {
        if (call.arguments)
            m_document.SetLanguage(*call.arguments);
    } else if (EqualsNoCase(word, "Encoding")) {
        SetEncoding(call.arguments);
    } else if (EqualsNoCase(word, "CursorPos")) {
        m_selection.SetCursor(GetArgInt(call.arguments, "x", 0), GetArgInt(call.arguments, "y", 0),
                              call.select);
    }
    return CommandResult::Nothing();
}

// encoding starts as the current one and is passed for ParseEncodingName to write; a missing or
// unparsed argument only shows the error and changes nothing.
void DocumentCommands::SetEncoding(CommandArgs argument) {
    TextEncoding encoding = m_document.GetEncoding();
    if (!argument || !ParseEncodingName(*argument, encoding)) {
        GetDocumentServices().ShowError("Unknown encoding '" + std::string(argument.value_or("")) +
                                        "': use UTF-8 or 8-bit");
        return;
    }
    m_document.SetEncoding(encoding);
    // The bytes stay; a caret or anchor that now stands inside a character goes to its start.
    DocumentCursor& cursor = m_document.Cursor();
    cursor.x = CharacterStart(m_document.GetLine(cursor.y), cursor.x, encoding);
    // The anchor is snapped only when anchorY names an existing line; -1 means there is no anchor.
    if (cursor.anchorY >= 0 && cursor.anchorY < m_document.LineCount())
        cursor.anchorX =
            CharacterStart(m_document.GetLine(cursor.anchorY), cursor.anchorX, encoding);
    // The desired display column depends on how the bytes decode, so it is dropped and set again
    // by the next vertical move.
    cursor.desiredColumn = -1;
    GetDocumentServices().ShowMessage("Encoding: " + std::string(EncodingName(encoding)));
}

void DocumentCommands::Cut(const Call&) {
    m_editing.Cut();
}

void DocumentCommands::Copy(const Call&) {
    m_editing.Copy();
}

void DocumentCommands::DeleteSelection(const Call&) {
    m_editing.DeleteSelection();
}

void DocumentCommands::Replace(const Call& call) {
    m_editing.Replace(call.arguments);
}

void DocumentCommands::ToggleColumnMode(const Call&) {
    m_document.Cursor().columnMode = !m_document.Cursor().columnMode;
}

void DocumentCommands::Insert(const Call& call) {
    if (call.arguments)
        m_editing.InsertText(*call.arguments);
}

void DocumentCommands::Paste(const Call&) {
    m_editing.Paste();
}

// When the step changed nothing the caret and view stay; otherwise the caret goes, without
// selection, to the position the document reported.
void DocumentCommands::ShowCaretAfterUndo(bool changed, TextPosition show) {
    if (!changed)
        return;
    m_selection.SetCursor(show.x, show.y, false);
    GetDocumentServices().SetScrollMargin(m_document, kMarginAfterUndo);
}

void DocumentCommands::Undo(const Call&) {
    // A step that only changed the line ending leaves the caret where it is.
    TextPosition show{m_document.Cursor().x, m_document.Cursor().y};
    const bool changed = m_document.Undo(&show);
    ShowCaretAfterUndo(changed, show);
}

void DocumentCommands::Redo(const Call&) {
    TextPosition show{m_document.Cursor().x, m_document.Cursor().y};
    const bool changed = m_document.Redo(&show);
    ShowCaretAfterUndo(changed, show);
}

void DocumentCommands::Save(const Call&) {
    m_document.SaveWithOptions();
}

void DocumentCommands::SelectAll(const Call&) {
    m_movement.SelectAll();
}

void DocumentCommands::ToggleBookmark(const Call&) {
    // With no bookmarks manager the command does nothing.
    if (g_bookmarksManager != nullptr)
        g_bookmarksManager->ToggleBookmark(m_document.Cursor().y, m_document.GetPath());
}

void DocumentCommands::GotoBookmark(const Call& call) {
    GotoBookmark(GetArgFlag(call.arguments, "previous"));
}

void DocumentCommands::GotoBookmark(bool previous) {
    if (g_bookmarksManager == nullptr)
        return;
    const BookmarksManager& bookmarks = *g_bookmarksManager;
    const std::string& path = m_document.GetPath();
    const int y = m_document.Cursor().y;
    const int lastLine = m_document.LineCount() - 1;
    // Past the last bookmark the search goes round to the first (past the first, to the last).
    int line = previous ? bookmarks.PreviousBookmark(path, 0, y - 1)
                        : bookmarks.NextBookmark(path, y + 1, lastLine);
    if (line < 0)
        line = previous ? bookmarks.PreviousBookmark(path, y, lastLine)
                        : bookmarks.NextBookmark(path, 0, y);
    if (line < 0)
        return;
    g_bookmarksManager->TouchBookmarks(path);
    m_selection.SetCursor(1, line, false);
    GetDocumentServices().SetScrollMargin(m_document, kMarginAfterUndo);
}

// Without an argument it asks through TakeInput and returns before the focus step.
void DocumentCommands::GotoLine(CommandArgs argument) {
    DocumentServices& services = GetDocumentServices();
    if (!argument) {
        services.TakeInput("Goto line:", "", "CurrentDoc", "GotoLine");
        return;
    }
    const std::string_view text = *argument;
    if (text.empty() || !IsDigit(text.front())) {
        services.ShowError("'" + std::string(text) + "' not a valid line number");
    } else {
        const std::string_view digits = LeadingDigits(text);
        const long long line = LineNumberOf(digits);
        if (line >= 1 && line <= m_document.LineCount()) {
            // The line is counted from 1, the document's lines from 0; the range check above keeps
            // the cast within int.
            m_selection.SetCursor(0, static_cast<int>(line - 1), false);
            services.SetScrollMargin(m_document, kMarginAfterGotoLine);
        } else {
            services.ShowError("'" + std::string(digits) + "' not a valid line number");
        }
    }
    // Focus returns to the view after an error as well as after a move.
    services.FocusCurrentView();
}

void DocumentCommands::ToggleOverwrite(const Call&) {
    m_document.Cursor().overwrite = !m_document.Cursor().overwrite;
}

void DocumentCommands::ConvertToDos(const Call&) {
    m_document.SetLineEnding(LineEnding::Dos);
}

void DocumentCommands::ConvertToUnix(const Call&) {
    m_document.SetLineEnding(LineEnding::Unix);
}

// Every outcome is reported once through report: a failed start, a line the printer refuses, or
// the code EndPrintJob returns.
void DocumentCommands::Print() {
    DocumentServices& services = GetDocumentServices();
    PrintService& printer = GetPrintService();
    const auto report = [&](int code) {
        if (code == PrintService::kCancelled)
            services.ShowMessage("Print canceled");
        else if (code != 0)
            services.ShowError("Print error: " + printer.PrintErrorText(code));
        else
            services.ShowMessage("Print job sent");
    };
    const int code = printer.BeginPrintJob(m_document.GetPath(), m_document.LineCount(),
                                           m_document.GetEncoding());
    // A job that never started is not cancelled, only reported.
    if (code != 0) {
        report(code);
        return;
    }
    const int tabSize = EditSettings::TabSize(m_document);
    for (int y = 0; y < m_document.LineCount(); ++y) {
        // A refused line cancels the job and is reported as cancelled, whatever the printer's
        // reason.
        if (!printer.PrintLine(m_document.GetLine(y), tabSize)) {
            printer.CancelPrintJob();
            report(PrintService::kCancelled);
            return;
        }
    }
    // The job is only handed over at its end, so only then is it known whether it went through.
    report(printer.EndPrintJob());
}

// The document's read-only flag is cleared only after the file itself was made writable.
void DocumentCommands::MakeWritable() {
    DocumentServices& services = GetDocumentServices();
    if (!services.MakeFileWritable(m_document.GetPath())) {
        services.ShowError("Couldn't make file writable");
        return;
    }
    m_document.SetReadOnly(false);
    services.ShowMessage("File is now writable");
}

void DocumentCommands::StartUndoGroup(const Call&) {
    m_document.StartUndoGroup();
}

void DocumentCommands::EndUndoGroup(const Call&) {
    m_document.EndUndoGroup();
}

void DocumentCommands::RemoveTrailingSpace(const Call&) {
    m_document.RemoveTrailingSpace();
    // The caret and anchor may have stood in the spaces just removed.
    DocumentCursor& cursor = m_document.Cursor();
    m_selection.ClampPosition(cursor.x, cursor.y);
    // The anchor is clamped only when one exists.
    if (cursor.anchorY >= 0)
        m_selection.ClampPosition(cursor.anchorX, cursor.anchorY);
    // When both ends clamp to the same place, such as the end of a line whose trailing spaces held
    // both, the empty selection is switched off.
    if (cursor.x == cursor.anchorX && cursor.y == cursor.anchorY)
        cursor.selectionActive = false;
}

// A negative page count moves up by one page of lines.
void DocumentCommands::PageUp(const Call& call) {
    m_movement.PageMove(-GetDocumentServices().PageLineCount(m_document), call.select);
}

void DocumentCommands::PageDown(const Call& call) {
    m_movement.PageMove(GetDocumentServices().PageLineCount(m_document), call.select);
}

// A BlockReformatting is built over the document for each call and dropped after it.
void DocumentCommands::IndentBlock(const Call&) {
    BlockReformatting(m_document).IndentBlock();
}

void DocumentCommands::UnindentBlock(const Call&) {
    BlockReformatting(m_document).UnindentBlock();
}

void DocumentCommands::ToggleComment(const Call&) {
    BlockReformatting(m_document).ToggleComment();
}

void DocumentCommands::ReformatParagraph(const Call&) {
    BlockReformatting(m_document).ReformatParagraph();
}
