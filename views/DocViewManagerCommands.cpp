// DocViewManager, part two: the command table and the file dialogs. The documents are in
// DocViewManager.cpp, the list in DocViewManagerList.cpp.
#include "views/DocViewManager.h"

#include "core/Application.h"
#include "core/Charset.h"
#include "core/FilePath.h"
#include "core/StringHelpers.h"
#include "document/Document.h"
#include "document/DocumentServices.h"
#include "gui/GuiManager.h"
#include "gui/GuiServices.h"
#include "views/CommandLine.h"
#include "views/DocView.h"
#include "views/ViewSupport.h"

#include <algorithm>

// The command is matched case-insensitively against each name in turn; the first match does its
// work and returns Nothing, a value, or whatever Widget::ReceiveCommand gives for names it does
// not know. A missing argument reads as an empty string, so commands that need one (Open, SaveAs,
// SaveACopy) test `arguments` itself rather than the string.
CommandResult DocViewManager::ReceiveCommand(std::string_view sender, std::string_view command,
                                             CommandArgs arguments) {
    const auto is = [command](std::string_view word) { return EqualsNoCase(command, word); };
    const int n = DocumentCount();
    const std::string argument(arguments.value_or(""));
    const CommandResult done = CommandResult::Nothing();

    if (is("NextDoc") || is("PrevDoc")) {
        if (n > 0) {
            // m_browsePosition is a position in the most-recently-used order (0 is the most
            // recent) and wraps both ways: with n = 3, PrevDoc from 0 goes to 2 and NextDoc from 2
            // goes to 0. MakeCurrent does not stamp, so the order stays fixed while browsing;
            // StampWhileBrowsing stamps the choice later and puts the position back to 0.
            m_browsePosition = is("NextDoc")
                                   ? (m_browsePosition + 1) % n
                                   : (m_browsePosition - 1 < 0 ? n - 1 : m_browsePosition - 1);
            MakeCurrent(MostRecentlyUsed(m_browsePosition));
        }
        return done;
    }
    // The cursor keys walk the list in index order, wrapping, and do not stamp. With nothing
    // current (m_current is -1), CursorUp goes to n - 1 and CursorDown goes to 0.
    if (is("CursorUp") || is("CursorDown")) {
        if (n > 0) {
            if (is("CursorUp"))
                MakeCurrent(m_current <= 0 ? n - 1 : m_current - 1);
            else
                MakeCurrent((m_current + 1) % n);
            // Focus stays on the list, so the next cursor key comes here again.
            Gui().SetFocus(this);
        }
        return done;
    }
    if (is("FirstDoc") || is("LastDoc")) {
        if (n > 0) {
            // Unlike the cursor keys, these stamp the document at once.
            MakeCurrentAndStamp(is("FirstDoc") ? 0 : n - 1);
            Gui().SetFocus(this);
        }
        return done;
    }
    if (is("VScroll")) {
        // The argument is a pixel amount added to the target; atoi gives 0 for text that is not a
        // number. ScrollSmoothly clamps the target and eases the list toward it.
        m_listTarget += std::atoi(argument.c_str());
        return done;
    }
    if (is("CopyAllSelectedFilenamesToClipboard")) {
        std::string text = SelectedFilenames();
        // Only the argument "true", in any case, turns each '/' into '\'; any other argument, or
        // none, leaves the paths as they are.
        if (EqualsNoCase(argument, "true"))
            std::replace(text.begin(), text.end(), '/', '\\');
        // File names are bytes, UTF-8 in practice: they go to the clipboard as they are.
        GetDocumentServices().PutClipboardUtf8(AnyTextToUtf8(text));
        return done;
    }
    // The same newline-separated text as the clipboard command, returned to the caller instead.
    if (is("GetAllSelectedFilenames"))
        return CommandResult::Value(SelectedFilenames());
    if (is("OpenInThisFolder")) {
        // Without an anchor, AnchorFolder is empty and the dialog gets no start folder.
        StartOpenDialog(AnchorFolder());
        return done;
    }
    if (is("RecloadAllSelected")) {
        std::vector<std::string> paths;
        // Paths are taken from every selected file row; folder rows have no document and are
        // skipped.
        for (const Row& row : m_rows)
            if (row.selected && row.document >= 0)
                paths.push_back(DocumentAt(row.document).GetPath());
        // Each reload reopens a document, so they are found again by path.
        for (const std::string& path : paths)
            Reload(IndexOfPath(path), false);
        return done;
    }
    if (is("ReloadAllInFolder") || is("CloseAllInFolder")) {
        // Paths are collected before anything changes, because a Close shifts the indices of every
        // later document and would make the stored row numbers point elsewhere.
        std::vector<std::string> paths;
        for (const int row : RowsOfAnchorFolder())
            paths.push_back(DocumentAt(m_rows[static_cast<size_t>(row)].document).GetPath());
        for (const std::string& path : paths) {
            if (is("ReloadAllInFolder"))
                Reload(IndexOfPath(path), false);
            else
                Close(IndexOfPath(path), true);
        }
        // Close leaves the rows to its caller, so they are rebuilt once after the whole folder is
        // done.
        RebuildRows();
        return done;
    }
    if (is("New")) {
        NewDocument();
        return done;
    }
    if (is("Open")) {
        // Open needs an argument to be present; an empty argument that is present is still passed
        // on.
        if (arguments)
            OpenAndMakeCurrent(argument);
        return done;
    }
    if (is("OpenDialog")) {
        // The dialog starts in the current document's folder, or in no folder when nothing is
        // open.
        StartOpenDialog(m_current >= 0 ? DocumentAt(m_current).GetPathDirectory() : std::string());
        return done;
    }
    if (is("Close")) {
        if (m_current >= 0) {
            Close(m_current, true);
            // Rebuilt here because Close leaves that to its caller.
            RebuildRows();
        }
        return done;
    }
    if (is("CloseAll")) {
        for (Row& row : m_rows)
            row.selected = row.document >= 0;
        CloseSelected();
        return done;
    }
    if (is("CloseSelected")) {
        CloseSelected();
        return done;
    }
    if (is("Delete")) {
        DeleteCurrent();
        return done;
    }
    if (is("ReloadDoc")) {
        // A forced reload of the current document; the reload-all commands pass false instead.
        Reload(m_current, true);
        return done;
    }
    if (is("ReloadAll")) {
        // Every document's path is taken by index before the first reload, which may change the
        // indices.
        std::vector<std::string> paths;
        for (int i = 0; i < n; ++i)
            paths.push_back(DocumentAt(i).GetPath());
        for (const std::string& path : paths)
            Reload(IndexOfPath(path), false);
        return done;
    }
    if (is("Save")) {
        Save(m_current);
        return done;
    }
    if (is("SaveAs")) {
        if (m_current >= 0 && arguments)
            SaveAs(m_current, argument);
        return done;
    }
    if (is("SaveAsWithDialog") || is("SaveACopyWithDialog")) {
        // The copy flag comes from the command name, and Then::Nothing means nothing follows the
        // save.
        if (m_current >= 0)
            StartSaveDialog(m_current, is("SaveACopyWithDialog"), FileDialogRequest::Then::Nothing);
        return done;
    }
    if (is("SaveACopy")) {
        if (m_current >= 0 && arguments)
            SaveACopy(m_current, argument);
        return done;
    }
    if (is("SaveAll")) {
        SaveAll();
        return done;
    }
    if (is("PathFromCommandLine")) {
        // The reply the command line sends to the question asked by AskForPathOnCommandLine.
        ApplyPathFromCommandLine(argument);
        return done;
    }
    if (is("GiveFocusToDoc")) {
        // Does nothing when no document is open.
        if (DocView* view = CurrentView())
            Gui().SetFocus(view);
        return done;
    }
    if (is("SelectAll")) {
        // Selects every file row without changing the current document.
        for (Row& row : m_rows)
            row.selected = row.document >= 0;
        return done;
    }
    return Widget::ReceiveCommand(sender, command, arguments);
}

// The file rows after the anchor row up to the next folder row.
std::vector<int> DocViewManager::RowsOfAnchorFolder() const {
    // The walk starts below the anchor. A folder anchor therefore gives all of its files, and a
    // file anchor gives only the files below it in its group. With rows [folder A, a1, a2, folder
    // B, b1], an anchor of 0 gives {1, 2} and an anchor of 1 gives {2}. An anchor past the end
    // gives none.
    std::vector<int> rows;
    if (m_anchorRow < 0)
        return rows;
    for (int row = m_anchorRow + 1; row < static_cast<int>(m_rows.size()); ++row) {
        if (m_rows[static_cast<size_t>(row)].document < 0)
            break;
        rows.push_back(row);
    }
    return rows;
}

// The folder "OpenInThisFolder" starts in: the folder of the anchor row itself (a folder row, or
// the file row's document's folder), none without an anchor.
std::string DocViewManager::AnchorFolder() const {
    // An anchor outside the rows gives no folder rather than an out-of-range read.
    if (m_anchorRow < 0 || m_anchorRow >= static_cast<int>(m_rows.size()))
        return {};
    const Row& anchor = m_rows[static_cast<size_t>(m_anchorRow)];
    int document = anchor.document;
    // A folder row names its folder by the documents below it.
    if (document < 0 && m_anchorRow + 1 < static_cast<int>(m_rows.size()))
        document = m_rows[static_cast<size_t>(m_anchorRow) + 1].document;
    if (document < 0)
        return {};
    return DocumentAt(document).GetPathDirectory();
}

// --- Dialogs ---------------------------------------------------------------------------------

void DocViewManager::StartOpenDialog(const std::string& folder) {
    // An open request carries only its kind and start folder; it names no document.
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Open;
    request.start = folder;
    // Without a dialog program, and with no test runner installed, the question is put on the
    // command line instead of to a dialog thread.
    if (FileDialogProgram().empty() && !FileDialogs::HasRunnerForTests()) {
        AskForPathOnCommandLine(std::move(request));
        return;
    }
    m_dialogs.Start(std::move(request));
}

void DocViewManager::StartSaveDialog(int index, bool copy, FileDialogRequest::Then then) {
    FileDialogRequest request;
    request.kind = copy ? FileDialogRequest::Kind::SaveACopy : FileDialogRequest::Kind::SaveAs;
    // The document is recorded by id, not by index, because indices shift while the dialog is
    // open; ApplyDialogAnswer finds the document again with IndexOfId.
    request.documentId = m_documents[static_cast<size_t>(index)].id;
    request.then = then;
    const Document& document = DocumentAt(index);
    std::string folder = document.GetPathDirectory();
    // name is the rest of the path after the folder, so for a titled document folder + name is the
    // document's own path whenever that path begins with its folder. For example, "/p/q/r.txt"
    // with folder "/p/q/" gives name "r.txt". An untitled document has no folder and no name.
    std::string name = folder.empty() ? std::string() : document.GetPath().substr(folder.size());
    // An untitled document starts where the previous document is.
    if (folder.empty() && !copy && DocumentCount() > 1) {
        // Position 1 of the use order is the document used before the most recent one. If that
        // document is untitled as well, the folder stays empty and the request has no start.
        const int previous = MostRecentlyUsed(1);
        folder = DocumentAt(previous).GetPathDirectory();
    }
    request.start = folder.empty() ? std::string() : folder + name;
    if (FileDialogProgram().empty() && !FileDialogs::HasRunnerForTests()) {
        AskForPathOnCommandLine(std::move(request));
        return;
    }
    m_dialogs.Start(std::move(request));
}

void DocViewManager::AskForPathOnCommandLine(FileDialogRequest request) {
    // Only the three kinds exist, so anything that is neither Open nor SaveAs is a copy.
    const char* prompt = request.kind == FileDialogRequest::Kind::Open     ? "Open file:"
                         : request.kind == FileDialogRequest::Kind::SaveAs ? "Save as:"
                                                                           : "Save a copy as:";
    // A refusal ("Already waiting for input") is in the status bar already.
    if (AskOnCommandLine(prompt, request.start, Name(), "PathFromCommandLine"))
        m_commandLineRequest = std::move(request);
    else if (!Gui().FindWidget("CommandLine"))
        ShowStatus("No file dialog: install zenity (or kdialog) to choose files", true);
}

// Runs every frame from Advance. The request is kept only while the command line exists, still
// waits and replies to this manager's name.
void DocViewManager::DropAbandonedCommandLineRequest() {
    if (!m_commandLineRequest)
        return;
    const auto* line = dynamic_cast<const CommandLine*>(Gui().FindWidget("CommandLine"));
    if (!line || !line->IsWaiting() || !EqualsNoCase(line->ReplyObject(), Name()))
        m_commandLineRequest.reset();
}

// The typed name is taken as it is (file names are bytes); a relative one is taken against the
// folder the question started in. An empty answer is a cancelled dialog.
void DocViewManager::ApplyPathFromCommandLine(std::string_view typed) {
    // A reply that arrives with no pending request is ignored.
    if (!m_commandLineRequest)
        return;
    FileDialogAnswer answer{std::move(*m_commandLineRequest), {}};
    // Cleared before the answer is applied, so a second reply finds nothing to answer.
    m_commandLineRequest.reset();
    if (typed.empty()) {
        answer.result.outcome = FileDialogResult::Outcome::Cancelled;
    } else {
        const std::string& start = answer.request.start;
        // The folder is the start up to and including its last '/'. "/p/q/r.txt" gives "/p/q/".
        // With no '/', rfind's npos + 1 wraps to 0 and gives an empty folder, which falls back to
        // the current folder.
        std::string folder = start.substr(0, start.rfind('/') + 1);
        if (folder.empty())
            folder = FilePath::CurrentFolder();
        answer.result.outcome = FileDialogResult::Outcome::Chosen;
        answer.result.paths.push_back(FilePath::Normalise(typed, folder));
    }
    ApplyDialogAnswer(answer);
}

void DocViewManager::TakeDialogAnswers() {
    // Each closed dialog's answer is applied in the order TakeAnswers returns them.
    for (const FileDialogAnswer& answer : m_dialogs.TakeAnswers())
        ApplyDialogAnswer(answer);
}

void DocViewManager::ApplyDialogAnswer(const FileDialogAnswer& answer) {
    const FileDialogRequest& request = answer.request;
    const FileDialogResult& result = answer.result;
    // The checks run in order: no program, then cancelled or empty, then open, then the two kinds
    // of save. Each one ends the handling.
    if (result.outcome == FileDialogResult::Outcome::NoProgram) {
        ShowStatus("No file dialog: install zenity (or kdialog)", true);
        return;
    }
    if (result.outcome != FileDialogResult::Outcome::Chosen || result.paths.empty()) {
        // A save that an exit or a close waited for is dropped with the dialog: nothing is lost.
        if (request.then != FileDialogRequest::Then::Nothing)
            ShowStatus("Not saved: the file dialog was cancelled", false);
        return;
    }
    if (request.kind == FileDialogRequest::Kind::Open) {
        // Every chosen path is opened and made current in turn, so the last one ends up current.
        for (const std::string& path : result.paths)
            OpenAndMakeCurrent(path);
        return;
    }
    // A save uses only the first chosen path.
    const std::string& path = result.paths.front();
    const int index = IndexOfId(request.documentId);
    if (index < 0) {
        ShowStatus("Not saved: the document was closed before its file name was chosen", true);
        return;
    }
    if (request.kind == FileDialogRequest::Kind::SaveACopy) {
        SaveACopy(index, path);
        return;
    }
    const uint64_t id = request.documentId;
    // A failed SaveAs also drops the follow-up, so no exit or close happens for an unsaved
    // document.
    if (!SaveAs(index, path))
        return;
    switch (request.then) {
    case FileDialogRequest::Then::Nothing:
        break;
    case FileDialogRequest::Then::Exit:
        // Asking to close again sets off another exit check, which goes on to the remaining
        // modified documents.
        if (g_app.guiManager)
            g_app.guiManager->RequestClose();
        break;
    case FileDialogRequest::Then::Close:
        // The index is looked up again by id, so Close gets the document's position as it stands
        // after the save. The rows are rebuilt because Close leaves that to its caller.
        Close(IndexOfId(id), true);
        RebuildRows();
        break;
    }
}

// Paths follow the row order and folder rows are skipped. The text has no trailing newline and is
// empty when no file row is selected.
std::string DocViewManager::SelectedFilenames() const {
    std::string text;
    for (const Row& row : m_rows) {
        if (!row.selected || row.document < 0)
            continue;
        if (!text.empty())
            text += '\n';
        text += DocumentAt(row.document).GetPath();
    }
    return text;
}
