#pragma once

#include "gui/BlankWidget.h"
#include "gui/Menu.h"
#include "gui/VScrollBar.h"
#include "gui/Widget.h"
#include "platform/FileOpenEventHandler.h"
#include "views/FileDialogs.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Document;
class DocView;
struct RecoveryInfo;
class SplitContainer;

// Owns every open document (each as its DocView), decides which one is current, and is the only
// place where documents are created, opened, reloaded, saved, saved under another name, deleted
// and closed. On screen it is the list of open files grouped by folder, with multiple selection
// and two context menus; as the receiver "DocViewManager" it answers the file commands of menus,
// keys and scripts. It keeps the window title, records the open files (opened_files.prj) and the
// recently closed ones, asks before any change is lost, runs the file dialogs on threads of their
// own, and is the window's file-open handler (dropped files, files handed over by another launch).
//
// The document container shows exactly one child of the manager's: the current view, or the
// manager's blank widget when nothing is open. Views all carry the name "DocView", so they are
// added, removed and found by object, never by name.
//
// DocViewManager is spread over DocViewManager.cpp (documents: open, close, reload, save),
// DocViewManagerCommands.cpp (the command table and the dialogs), DocViewManagerList.cpp
// (the list: rows, mouse, menus, scrolling, title, exit check, drawing) and
// DocViewManagerRecovery.cpp (recovered documents).
class DocViewManager : public Widget, public FileOpenEventHandler {
public:
    static constexpr std::string_view kUntitledPrefix = "*** Untitled ***/";

    struct Row {
        int top = 0; // pixels from the top of the list
        std::string text;
        int document = -1; // -1 for a folder row
        bool selected = false;
    };

    // What a save did: the file was written, it was not (the user was told), or it waits for the
    // save dialog (an untitled document); whoever asked must not act as if it were saved.
    enum class SaveOutcome { Saved, Failed, Waiting };

    // The views live in the document container; the manager does not own the container.
    DocViewManager(Widget* parent, SplitContainer* documentContainer);
    ~DocViewManager() override;

    // FileOpenEventHandler: opens the file and makes it current.
    void OnFileOpen(const std::string& path) override;

    bool HasFocus() const override;
    CommandResult ReceiveCommand(std::string_view sender, std::string_view command,
                                 CommandArgs arguments) override;
    void SetRect(int x, int y, int width, int height) override;
    void Advance() override;
    void Render() override;

    // --- Documents ------------------------------------------------------------------------------
    int DocumentCount() const { return static_cast<int>(m_documents.size()); }
    DocView& ViewAt(int index) const { return *m_documents[static_cast<size_t>(index)].view; }
    Document& DocumentAt(int index) const;
    int CurrentIndex() const { return m_current; }
    // The current view, or null; the GUI's "CurrentDoc".
    DocView* CurrentView() const;
    int StampOf(int index) const { return m_documents[static_cast<size_t>(index)].stamp; }
    // The index of the open document whose full path has exactly these bytes, or -1.
    int IndexOfPath(std::string_view fullPath) const;

    // Opens a file (an open one is offered for reloading instead) and returns its index, or -1.
    int Open(const std::string& path);
    // Open, then make current and stamp; the index or -1.
    int OpenAndMakeCurrent(const std::string& path);
    // A new untitled document, current and stamped.
    void NewDocument();
    // False when nothing was closed (no such document, or the user kept it). Callers rebuild the
    // rows afterwards.
    bool Close(int index, bool ask);
    void CloseSelected();
    bool Reload(int index, bool forced);
    void MakeCurrent(int index);
    void MakeCurrentAndStamp(int index);
    SaveOutcome Save(int index);
    // Under a new name (the open document at index): true when it was saved there.
    bool SaveAs(int index, const std::string& path);
    bool SaveACopy(int index, const std::string& path);
    void SaveAll();
    void DeleteCurrent();

    // Start-up: reopens opened_files.prj (each file made current and stamped, its caret put on
    // its recorded line), and the untitled document made because nothing was opened, which the
    // first file opened replaces unless it was typed into.
    void ReopenOpenedFiles(const std::string& filePath);
    void NewPlaceholderDocument();
    // Start-up: the text of a recovery snapshot, reopened as a modified document. A file's text
    // replaces what the file holds as one undoable step, and the document counts as changed on
    // disk when the file changed after the snapshot; an untitled document keeps its name when
    // it is free. The document, or null.
    Document* OpenRecovered(const RecoveryInfo& info, std::string_view text);
    // Writes the open files, least recently used first; also called when the editor exits.
    void SaveOpenedFiles() const;
    // Where the open files are recorded (empty: nowhere).
    void SetOpenedFilesPath(std::string path) { m_openedFilesPath = std::move(path); }

    // --- The list ------------------------------------------------------------------------------
    const std::vector<Row>& Rows() const { return m_rows; }
    void RebuildRows();
    int AnchorRow() const { return m_anchorRow; }
    void SetAnchorRow(int row) { m_anchorRow = row; }
    void SetRowSelected(int row, bool selected);
    double ListOffset() const { return m_listOffset; }
    double ListTarget() const { return m_listTarget; }
    int RowHeight() const;
    const std::string& WindowTitle() const { return m_windowTitle; }
    bool IsBarShown() const;
    const VScrollBar& Bar() const { return m_bar; }
    const Menu& FileMenu() const { return m_fileMenu; }
    const Menu& FolderMenu() const { return m_folderMenu; }
    // The full paths of the selected rows' documents, one a line.
    std::string SelectedFilenames() const;

    // --- Exit ----------------------------------------------------------------------------------
    // Runs while the GUI manager's quit flag is set: asks about every modified document in turn,
    // showing each first; clears the flag to stay open. Asks nothing when "HotExit" is on.
    void RunExitCheck();

    // --- Dialogs -------------------------------------------------------------------------------
    FileDialogs& Dialogs() { return m_dialogs; }
    // Runs the answers of the dialogs that have closed (Advance does this every frame).
    void TakeDialogAnswers();
    // Closes the menus before a view goes (the menu bar may hold the view's context menu).
    void SetMenuCloser(std::function<void()> closeMenus) { m_closeMenus = std::move(closeMenus); }

private:
    struct Entry {
        std::unique_ptr<DocView> view;
        int stamp = 0;
        uint64_t id = 0;
    };

    // DocViewManager.cpp
    int IndexOfId(uint64_t id) const;
    int Insert(Entry entry);
    std::unique_ptr<DocView> MakeView();
    // Takes the view out of the container and drops every reference to it (focus, cursor lock,
    // open menus) before it may be destroyed.
    void Detach(DocView& view);
    // A view whose file is loading stands in the container in place of the current one, and
    // leaves it when the load ends.
    void ShowWhileLoading(DocView* view);
    void EndShowingWhileLoading(DocView& view);
    void ShowInContainer(Widget* widget);
    void LayOutContainer();
    std::vector<int> MostRecentlyUsedOrder() const;
    int MostRecentlyUsed(int position) const;
    bool IsUntitled(int index) const;
    SaveOutcome SaveWithDialogFollowUp(int index, FileDialogRequest::Then then);
    void StartSaveDialog(int index, bool copy, FileDialogRequest::Then then);
    void StartOpenDialog(const std::string& folder);
    void ApplyDialogAnswer(const FileDialogAnswer& answer);
    // Without a dialog program the file name is asked for on the command line, starting from the
    // request's folder or proposed path; the typed name comes back as "PathFromCommandLine".
    void AskForPathOnCommandLine(FileDialogRequest request);
    void ApplyPathFromCommandLine(std::string_view typed);
    // Once the command line no longer asks for this manager (Escape, its close gadget), the
    // request is forgotten, so that no later answer is taken for it.
    void DropAbandonedCommandLineRequest();

    // DocViewManagerList.cpp
    int RowAt(int mouseY) const;
    int RowOfDocument(int index) const;
    void ClearSelection();
    void HandleClicks(bool leftPressed, bool rightPressed);
    void StampWhileBrowsing();
    void UpdateWindowTitle();
    void KeepMarksBlinking() const;
    void OpenContextMenu();
    void ScrollSmoothly();
    void KeepRowInView(int row);
    void RenderFolderLabel(int x, int y, const std::string& folder, int maxWidth);
    void DeclineNoMore();

    // DocViewManagerCommands.cpp
    std::vector<int> RowsOfAnchorFolder() const;
    std::string AnchorFolder() const;

    SplitContainer* m_container;
    std::vector<Entry> m_documents;
    std::vector<Row> m_rows;
    int m_current = -1;
    bool m_placeholder = false;
    bool m_openedFilesChanged = false;
    std::string m_windowTitle;
    int m_useCounter = 0;
    int m_browsePosition = 0;
    uint64_t m_nextId = 1;
    BlankWidget m_blank;
    VScrollBar m_bar;
    Menu m_fileMenu;
    Menu m_folderMenu;
    double m_listOffset = 0.0;
    double m_listTarget = 0.0;
    int m_anchorRow = -1;
    std::string m_openedFilesPath;
    FileDialogs m_dialogs;
    // The request the command line is asking about; the bar holds one question at a time, so a
    // newer question replaces it.
    std::optional<FileDialogRequest> m_commandLineRequest;
    std::function<void()> m_closeMenus;
};
