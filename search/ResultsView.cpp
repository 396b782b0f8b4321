/*
 * Shows the lines a search in files writes and turns a chosen line into an opened document at the
 * right place. Each line of the viewer has a Record at the same index in m_records, holding an
 * index into m_files (or -1) and a 0-based line (or -1). Clear keeps one empty record for the one
 * empty line the viewer then holds, and AddLine pushes a record and a line together, so the two
 * lists stay in step. ShowResult and NextResult read these records, reach the documents through
 * the DocViewManager and put the caret on the result.
 */
#include "search/ResultsView.h"

#include "core/Application.h"
#include "core/Charset.h"
#include "core/FilePath.h"
#include "core/MessageBox.h"
#include "core/PrefsManager.h"
#include "core/StringHelpers.h"
#include "core/TextEncoding.h"
#include "document/Document.h"
#include "document/DocumentSelection.h"
#include "document/DocumentServices.h"
#include "gui/GuiServices.h"
#include "views/DocView.h"
#include "views/DocViewManager.h"

#include <cstdio>

namespace {

constexpr double kResultScrollMargin = 0.3;

// The tab size comes from the "TabSize" preference, and is 8 without a preferences manager; a
// value outside 1..20 is reported on standard output and kept.
TextViewer::Options ResultsOptions() {
    TextViewer::Options options;
    options.tabSize = g_app.prefsManager ? g_app.prefsManager->GetInt("TabSize") : 8;
    if (options.tabSize < 1 || options.tabSize > 20)
        std::printf("TabSize of %d is invalid: must be between 1 and 20\n", options.tabSize);
    options.contextMenuTitle = "ResultsView Context Menu";
    options.profileSection = "ResultsView";
    return options;
}

// Uses the application's manager when it has one, else the widget named "DocViewManager" if it is
// one; null when neither exists.
DocViewManager* Documents() {
    if (g_app.docViewManager)
        return g_app.docViewManager;
    return dynamic_cast<DocViewManager*>(Gui().FindWidget("DocViewManager"));
}

// The text as a result line shows it: one space for every run of blanks, no line breaks.
std::string Collapse(std::string_view text) {
    std::string line;
    line.reserve(text.size());
    bool blank = false;
    // Example: "a\t\t b\r\n" gives "a b". A leading run of blanks also becomes one space, and a
    // dropped line break does not end a run, so "a \n b" gives "a b".
    for (const char c : text) {
        if (c == '\r' || c == '\n')
            continue;
        if (c == ' ' || c == '\t') {
            if (!blank)
                line += ' ';
            blank = true;
            continue;
        }
        blank = false;
        line += c;
    }
    return line;
}

} // namespace

ResultsView::ResultsView(Widget* parent)
    : TextViewer("SearchResultsView", parent, ResultsOptions()) {}

void ResultsView::Clear() {
    m_files.clear();
    m_records.assign(1, Record{});
    ResetLines();
}

void ResultsView::AddLine(std::string_view text, const std::string* path, int line) {
    Record record;
    // Callers pass 1-based lines and they are stored 0-based; -1 and 0 are kept as they are, so -1
    // still means "no line".
    record.line = line > 0 ? line - 1 : line;
    if (path) {
        // Only the last entry is compared, so lines of one file share an entry when they come in a
        // row; a file that comes back after another gets a second entry.
        if (m_files.empty() || !EqualsNoCase(m_files.back(), *path))
            m_files.push_back(*path);
        record.file = static_cast<int>(m_files.size()) - 1;
    }
    m_records.push_back(record);
    // The view holds UTF-8: the engine has converted the lines of 8-bit files already; a text
    // that is not UTF-8 (a file name of other bytes, an 8-bit macro's line) is read as 8-bit.
    const std::string converted = IsValidUtf8(text) ? std::string() : BytesToUtf8(text);
    Lines().push_back(Collapse(converted.empty() ? text : std::string_view(converted)));
    RequestRedraw();
}

void ResultsView::CursorToTop() {
    SetCursor(0, 0, false);
}

const std::string& ResultsView::FileOf(int index) const {
    static const std::string none;
    // Expects index to be within m_records; there is no bound check here.
    const int file = m_records[static_cast<size_t>(index)].file;
    return file < 0 ? none : m_files[static_cast<size_t>(file)];
}

void ResultsView::ShowResult(int index) {
    if (index < 0 || index >= LineCount())
        return;
    const Record record = m_records[static_cast<size_t>(index)];
    DocViewManager* manager = Documents();
    if (record.file < 0 || manager == nullptr)
        return;
    const std::string path = FilePath(m_files[static_cast<size_t>(record.file)]).FullPath();

    // Only an open document that has been modified raises the question. Yes closes it, rebuilds
    // the manager's rows and lets the code below open it again from disk; No makes the edited copy
    // current. In every other case open becomes -1, so the file goes through OpenAndMakeCurrent.
    int open = manager->IndexOfPath(path);
    if (open >= 0 && manager->DocumentAt(open).IsModified()) {
        if (ShowMessageBox("Scrivlet", kModifiedQuestion, MessageBoxKind::YesNo) ==
            MessageBoxAnswer::Yes) {
            manager->Close(open, false);
            manager->RebuildRows();
            open = -1;
        } else {
            manager->MakeCurrentAndStamp(open);
        }
    } else {
        open = -1;
    }
    if (open < 0 && manager->OpenAndMakeCurrent(path) < 0) {
        GetDocumentServices().ShowError("Couldn't open file to show search result: " + path);
        return;
    }
    // The caret is placed in the view the manager made current, whichever way the document got
    // there.
    DocView* view = manager->CurrentView();
    if (view == nullptr)
        return;
    // A line that names a file but no line (an error about the file) opens it at the top.
    DocumentSelection(view->GetDocument()).SetCursor(0, record.line < 0 ? 0 : record.line, false);
    view->SetScrollMargin(kResultScrollMargin);
}

void ResultsView::NextResult() {
    const int count = LineCount();
    const int start = CursorLine();
    // Starting one past the cursor and stopping short of it visits every other line once. For
    // example, with 5 lines and the cursor on 3, the order is 4, 0, 1, 2; lines stored with -1 are
    // passed over.
    for (int step = 1; step < count; ++step) {
        const int index = (start + step) % count;
        if (m_records[static_cast<size_t>(index)].line == -1)
            continue;
        SetCursor(0, index, false);
        SetVerticalTarget(
            std::max(0.0, static_cast<double>(index) * LineHeight() - ViewHeight() / 2.0));
        ShowResult(index);
        return;
    }
}

void ResultsView::OnDoubleClick(int row) {
    ShowResult(row);
}

CommandResult ResultsView::ReceiveCommand(std::string_view sender, std::string_view command,
                                          CommandArgs arguments) {
    if (EqualsNoCase(command, "InsertLine")) {
        static const std::string kInsertedFile = "a";
        // Without an argument the inserted line is empty.
        AddLine(arguments.value_or(std::string_view()), &kInsertedFile, 1);
    } else if (EqualsNoCase(command, "ShowResult")) {
        ShowResult(CursorLine());
    } else if (EqualsNoCase(command, "NextResult")) {
        NextResult();
    } else {
        return TextViewer::ReceiveCommand(sender, command, arguments);
    }
    return CommandResult::Nothing();
}
