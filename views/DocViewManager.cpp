// DocViewManager, part one: the documents (open, new, close, reload, save, delete, the open-files
// record). The commands are in DocViewManagerCommands.cpp, the list in DocViewManagerList.cpp.
#include "views/DocViewManager.h"

#include "core/Application.h"
#include "core/FilePath.h"
#include "core/FileSystem.h"
#include "core/MessageBox.h"
#include "core/StringHelpers.h"
#include "document/Document.h"
#include "document/DocumentEnvironment.h"
#include "document/DocumentServices.h"
#include "gui/GuiManager.h"
#include "gui/GuiServices.h"
#include "gui/SplitContainer.h"
#include "gui/StatusBar.h"
#include "platform/Font.h"
#include "platform/MainWindow.h"
#include "views/DocListMenus.h"
#include "views/DocView.h"
#include "views/LoadingPreview.h"
#include "views/OpenedFiles.h"
#include "views/RecentFiles.h"
#include "views/ViewSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

constexpr std::string_view kProduct = "Scrivlet";

// Sorting is case-blind, as people read a list; equal-looking names then go by their bytes, so
// that documents of one folder (bytes equal) always stand together.
int CompareForDisplay(std::string_view a, std::string_view b) {
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        const char x = ToLowerAscii(a[i]);
        const char y = ToLowerAscii(b[i]);
        if (x != y)
            return static_cast<unsigned char>(x) < static_cast<unsigned char>(y) ? -1 : 1;
    }
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b) < 0 ? -1 : (a.compare(b) > 0 ? 1 : 0);
}

struct SortKey {
    std::string folder;
    std::string name;
};

SortKey KeyOf(const Document& document) {
    const std::string& path = document.GetPath();
    const std::string folder = document.GetPathDirectory();
    if (folder.empty())
        return {std::string(DocViewManager::kUntitledPrefix), path};
    return {folder, path.substr(folder.size())};
}

bool SortsBefore(const SortKey& a, const SortKey& b) {
    const int folders = CompareForDisplay(a.folder, b.folder);
    if (folders != 0)
        return folders < 0;
    return CompareForDisplay(a.name, b.name) < 0;
}

// The stand-in names of the user's own configuration files.
std::string ResolveSpecialName(const std::string& path) {
    if (EqualsNoCase(path, "$user_menu_config"))
        return HomeFilePath("user_menu_config.txt");
    if (EqualsNoCase(path, "$user_keys_config"))
        return HomeFilePath("user_keys_config.txt");
    if (EqualsNoCase(path, "$user_startup_py"))
        return HomeFilePath("user_startup.py");
    return path;
}

} // namespace

DocViewManager::DocViewManager(Widget* parent, SplitContainer* documentContainer)
    : Widget("DocViewManager", parent, 200), m_container(documentContainer),
      m_windowTitle(std::string(kProduct) + " - ["),
      m_blank("BLANK_FOR_DOCVIEW_MANAGER", documentContainer, 10), m_bar(this),
      m_fileMenu(kFileContextMenuName, this), m_folderMenu(kFolderContextMenuName, this) {
    for (const auto& [menu, items] : {std::pair{&m_fileMenu, FileContextMenuItems()},
                                      std::pair{&m_folderMenu, FolderContextMenuItems()}})
        for (const DocListMenuItem& item : items) {
            MenuItem entry;
            entry.label = item.label;
            entry.object = "DocViewManager";
            entry.command = item.command;
            if (!item.argument.empty())
                entry.arguments = std::string(item.argument);
            entry.hotKey = item.accessLetter;
            menu->AddItem(std::move(entry));
        }
    m_blank.SetRect(10, 10, 10, 10);
    // The focus never rests on the empty pane: with no document, the list itself has it.
    m_blank.SetCanTakeFocus(false);
    m_bar.SetStep(30 * RowHeight());
    m_bar.SetPosition(0);
    if (g_app.mainWindow)
        g_app.mainWindow->SetFileOpenHandler(this);
    g_app.docViewManager = this;
}

DocViewManager::~DocViewManager() {
    if (g_app.mainWindow)
        g_app.mainWindow->SetFileOpenHandler(nullptr);
    if (g_app.docViewManager == this)
        g_app.docViewManager = nullptr;
    for (Entry& entry : m_documents)
        Detach(*entry.view);
    if (m_container)
        m_container->RemoveChild(&m_blank);
    if (Gui().FocusedWidget() == this || Gui().FocusedWidget() == &m_blank)
        Gui().SetFocus(nullptr);
}

void DocViewManager::OnFileOpen(const std::string& path) {
    OpenAndMakeCurrent(path);
}

bool DocViewManager::HasFocus() const {
    return Gui().FocusedWidget() == this;
}

Document& DocViewManager::DocumentAt(int index) const {
    return ViewAt(index).GetDocument();
}

DocView* DocViewManager::CurrentView() const {
    if (m_current < 0 || m_current >= DocumentCount())
        return nullptr;
    return &ViewAt(m_current);
}

int DocViewManager::IndexOfPath(std::string_view fullPath) const {
    for (int i = 0; i < DocumentCount(); ++i)
        if (DocumentAt(i).GetPath() == fullPath)
            return i;
    return -1;
}

int DocViewManager::IndexOfId(uint64_t id) const {
    for (int i = 0; i < DocumentCount(); ++i)
        if (m_documents[static_cast<size_t>(i)].id == id)
            return i;
    return -1;
}

bool DocViewManager::IsUntitled(int index) const {
    return StartsWithNoCase(DocumentAt(index).GetPath(), kUntitledPrefix) &&
           DocumentAt(index).GetPathDirectory().empty();
}

std::unique_ptr<DocView> DocViewManager::MakeView() {
    auto view = std::make_unique<DocView>(m_container);
    view->SetRect(210, 20, 600, 700);
    return view;
}

int DocViewManager::Insert(Entry entry) {
    const SortKey key = KeyOf(entry.view->GetDocument());
    size_t at = 0;
    while (at < m_documents.size() && !SortsBefore(key, KeyOf(DocumentAt(static_cast<int>(at)))))
        ++at;
    const int index = static_cast<int>(at);
    m_documents.insert(m_documents.begin() + index, std::move(entry));
    if (m_current >= index)
        ++m_current;
    m_placeholder = false;
    RebuildRows();
    return index;
}

// Setting the container's rectangle to its current value is how this code makes it lay out its
// children again after one is added or removed.
void DocViewManager::LayOutContainer() {
    if (m_container)
        m_container->SetRect(m_container->X(), m_container->Y(), m_container->Width(),
                             m_container->Height());
}

void DocViewManager::ShowInContainer(Widget* widget) {
    // A widget already in the container is skipped, so a view is never added twice.
    if (!m_container || m_container->IndexOf(widget) >= 0)
        return;
    m_container->AddChild(widget);
    LayOutContainer();
}

// While a file loads, the loading view replaces whatever the container showed: the current view or
// the blank pane.
void DocViewManager::ShowWhileLoading(DocView* view) {
    if (!m_container)
        return;
    if (DocView* current = CurrentView())
        m_container->RemoveChild(current);
    m_container->RemoveChild(&m_blank);
    ShowInContainer(view);
}

void DocViewManager::EndShowingWhileLoading(DocView& view) {
    // If a drag on one of the loading view's scroll bars holds the cursor lock, the lock is
    // released before the view is detached.
    const Widget* holder = Gui().CursorLockHolder();
    if (holder == &view.VerticalBar() || holder == &view.HorizontalBar())
        Gui().UnlockCursor();
    // After the preview, the previous current view is shown again, or the blank pane if there is
    // none. The loaded view appears only once something makes it current.
    Detach(view);
    if (DocView* current = CurrentView())
        ShowInContainer(current);
    else
        ShowInContainer(&m_blank);
}

void DocViewManager::Detach(DocView& view) {
    if (m_container)
        m_container->RemoveChild(&view);
    // The menu bar may hold the view's context menu, and the GUI may still point at the view.
    if (m_closeMenus)
        m_closeMenus();
    if (Gui().CursorLockHolder() == &view)
        Gui().UnlockCursor();
    if (Gui().FocusedWidget() == &view)
        Gui().SetFocus(this);
}

// Indices are sorted by ascending use stamp, least recently used first. The stable sort keeps list
// order among equal stamps, such as documents never stamped, which keep stamp 0.
std::vector<int> DocViewManager::MostRecentlyUsedOrder() const {
    std::vector<int> order(m_documents.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    std::stable_sort(order.begin(), order.end(),
                     [this](int a, int b) { return StampOf(a) < StampOf(b); });
    return order;
}

int DocViewManager::MostRecentlyUsed(int position) const {
    const int n = DocumentCount();
    if (n == 0)
        return -1;
    const std::vector<int> order = MostRecentlyUsedOrder();
    // Any position, negative too, is brought into 0..n-1. With n = 3, position -1 gives ((-1 % 3)
    // + 3) % 3 = 2.
    const int p = ((position % n) + n) % n;
    // Counting from the end of the ascending order makes position 0 the most recently used. With n
    // = 3 and p = 2, the result is order[0], the least recently used.
    return order[static_cast<size_t>(n - 1 - p)];
}

// --- Making current --------------------------------------------------------------------------

void DocViewManager::MakeCurrent(int index) {
    // The shown view or blank pane is taken out before the switch, so the container never ends up
    // showing two of them.
    if (m_container) {
        if (DocView* view = CurrentView())
            m_container->RemoveChild(view);
        m_container->RemoveChild(&m_blank);
    }
    // Making a document current resets the list selection to that document's row alone, and the
    // row becomes the anchor for range selection.
    ClearSelection();
    m_current = index;
    // An out-of-range index leaves no document current and nothing in the container.
    if (index < 0 || index >= DocumentCount()) {
        m_current = -1;
        return;
    }
    const int row = RowOfDocument(index);
    if (row >= 0) {
        m_rows[static_cast<size_t>(row)].selected = true;
        m_anchorRow = row;
    }
    DocView& view = ViewAt(index);
    ShowInContainer(&view);
    Gui().SetFocus(&view);
    // row is -1 when the document has no row in the list.
    KeepRowInView(row);
}

void DocViewManager::MakeCurrentAndStamp(int index) {
    MakeCurrent(index);
    if (m_current < 0)
        return;
    // Stamps only grow, and MostRecentlyUsed ranks documents by them.
    m_documents[static_cast<size_t>(m_current)].stamp = ++m_useCounter;
}

// --- Opening ---------------------------------------------------------------------------------

int DocViewManager::Open(const std::string& given) {
    // The full path from FilePath is the key that is compared against the paths of open documents.
    const FilePath path(ResolveSpecialName(given));
    const std::string& full = path.FullPath();
    const int open = IndexOfPath(full);
    // A file that is already open is reloaded unforced instead of being added twice. The index is
    // looked up again because Reload closes and reopens the document, which can move it.
    if (open >= 0) {
        Reload(open, false);
        return IndexOfPath(full);
    }
    std::unique_ptr<DocView> view = MakeView();
    // The record is marked changed before loading, so it is marked even when the load fails.
    m_openedFilesChanged = true;
    bool loaded = false;
    {
        // A large file's first lines are on screen while the rest is read; the document joins
        // the list only once it is complete.
        LoadingPreview preview(
            *view, [this, &view] { ShowWhileLoading(view.get()); },
            [this, &view] { EndShowingWhileLoading(*view); });
        // The preview lives only for this block, so its callbacks, which use view, run while view
        // still owns the document. Load gets back whatever preview.Update returns for each
        // percent.
        loaded = view->GetDocument().Load(
            full, [&preview](int percent) { return preview.Update(percent); });
    }
    if (!loaded) {
        ShowStatus("Couldn't open file " + full, true);
        return -1;
    }
    // An untouched placeholder untitled document at index 0 is closed without asking, so the first
    // file opened replaces it.
    if (m_placeholder && DocumentCount() > 0 && IsUntitled(0) && !DocumentAt(0).IsModified()) {
        Close(0, true);
        RebuildRows();
    }
    // A new entry starts with stamp 0 and a fresh id; m_nextId only grows, so ids are not reused.
    const int index = Insert({std::move(view), 0, m_nextId++});
    if (g_app.mainWindow)
        g_app.mainWindow->BringToFront();
    return index;
}

int DocViewManager::OpenAndMakeCurrent(const std::string& path) {
    const int index = Open(path);
    if (index >= 0)
        MakeCurrentAndStamp(index);
    return index;
}

void DocViewManager::NewDocument() {
    std::unique_ptr<DocView> view = MakeView();
    view->SetRect(view->X(), view->Y(), view->Width(), 1);
    // Untitled documents sort by their number, so the first gap is found in one walk.
    int number = 1;
    // The walk relies on untitled documents standing in ascending number order. With 001, 002 and
    // 004, number goes 1, 2, 3 and stays at 3, the first gap. The three-digit padding makes name
    // order match number order up to 999.
    for (int i = 0; i < DocumentCount(); ++i) {
        const std::string& path = DocumentAt(i).GetPath();
        if (!IsUntitled(i))
            continue;
        // atoi reads the digits right after the prefix, so a name ending in 007 gives 7.
        if (std::atoi(path.c_str() + kUntitledPrefix.size()) == number)
            ++number;
    }
    char name[64];
    // %03d pads to three digits, so 7 becomes 007; numbers above 999 print wider.
    std::snprintf(name, sizeof name, "%s%03d", std::string(kUntitledPrefix).c_str(), number);
    view->GetDocument().SetUntitledPath(name);
    const int index = Insert({std::move(view), 0, m_nextId++});
    MakeCurrentAndStamp(index);
}

void DocViewManager::NewPlaceholderDocument() {
    NewDocument();
    // The flag is set after NewDocument's Insert, because Insert clears it.
    m_placeholder = true;
}

// --- Closing ---------------------------------------------------------------------------------

bool DocViewManager::Close(int index, bool ask) {
    if (index < 0 || index >= DocumentCount())
        return false;
    Document& document = DocumentAt(index);
    // Only a modified document prompts, and only when ask is true.
    if (ask && document.IsModified()) {
        const std::string question = "Save changes to " + document.GetPath();
        switch (ShowMessageBox(kProduct, question, MessageBoxKind::YesNoCancel)) {
        // Cancel and Ok both keep the document open and return false.
        case MessageBoxAnswer::Cancel:
        case MessageBoxAnswer::Ok:
            return false;
        case MessageBoxAnswer::Yes:
            // An untitled document starts the save dialog with Then::Close and gets Waiting, so
            // Close returns false here.
            if (SaveWithDialogFollowUp(index, FileDialogRequest::Then::Close) != SaveOutcome::Saved)
                return false;
            break;
        case MessageBoxAnswer::No:
            break;
        }
    }
    // Only documents with a folder, that is files on disk, enter the recent-files list and mark
    // the record changed.
    if (!document.GetPathDirectory().empty()) {
        GetRecentFiles().Add(document.GetPath());
        m_openedFilesChanged = true;
    }
    // Whether the document is current is captured before erase shifts the indices.
    const bool wasCurrent = index == m_current;
    Detach(ViewAt(index));
    m_anchorRow = -1;
    // The view is moved out of its entry so that it is destroyed only after the focus has moved
    // off it.
    std::unique_ptr<DocView> view = std::move(m_documents[static_cast<size_t>(index)].view);
    m_documents.erase(m_documents.begin() + index);
    // Later entries shift down by one; closing index 1 while 3 is current makes 2 current.
    if (!wasCurrent && m_current > index)
        --m_current;
    if (DocumentCount() == 0)
        Gui().SetFocus(this);
    view.reset();
    // The most recently used remaining document becomes current, shown and focused, but it is not
    // stamped again. With none left, the blank pane is shown.
    if (wasCurrent || m_current < 0) {
        m_current = -1;
        const int next = MostRecentlyUsed(0);
        if (next >= 0) {
            m_current = next;
            ShowInContainer(&ViewAt(next));
            Gui().SetFocus(&ViewAt(next));
        } else {
            ShowInContainer(&m_blank);
        }
    }
    LayOutContainer();
    RebuildRows();
    return true;
}

void DocViewManager::CloseSelected() {
    // The rows are copied because each Close rebuilds m_rows.
    const std::vector<Row> rows = m_rows;
    int closed = 0;
    for (const Row& row : rows)
        if (row.selected && row.document >= 0 && Close(row.document - closed, true))
            ++closed;
    RebuildRows();
    m_listTarget = 0;
    m_anchorRow = -1;
    if (m_current >= 0)
        m_anchorRow = RowOfDocument(m_current);
}

// --- Reloading -------------------------------------------------------------------------------

bool DocViewManager::Reload(int index, bool forced) {
    if (index < 0 || index >= DocumentCount())
        return false;
    Document& document = DocumentAt(index);
    const std::string path = document.GetPath();
    // Untitled documents, and files no longer on disk, cannot be reloaded.
    if (document.GetPathDirectory().empty() || !FileExists(path)) {
        ShowStatus("Can't reload: file does not exist in the filesystem", false);
        return false;
    }
    const bool changedOnDisk = document.HasChangedOnDisk();
    // Without forced, a document that is unchanged on disk and unmodified is left as it is, and
    // this counts as success.
    if (!forced && !changedOnDisk && !document.IsModified())
        return true;
    if (document.IsModified()) {
        const std::string question =
            "Attempting to reload\n" + path + " is locally modified.\nYou will lose your changes?";
        if (ShowMessageBox(kProduct, question, MessageBoxKind::OkCancel) != MessageBoxAnswer::Ok) {
            ShowStatus("Can't reload without abandoning changes", true);
            return false;
        }
    }
    // The caret and scroll targets are saved before Close destroys the view, then applied to the
    // reopened one.
    const DocumentCursor cursor = document.Cursor();
    const DocView& old = ViewAt(index);
    const double hTarget = old.HorizontalTarget();
    const double vTarget = old.VerticalTarget();
    const bool wasCurrent = index == m_current;
    Close(index, false);
    RebuildRows();
    const int reopened = Open(path);
    if (reopened < 0) {
        ShowStatus("Reload failed - couldn't reopen file " + path, true);
        return false;
    }
    DocView& view = ViewAt(reopened);
    DocumentCursor& place = view.GetDocument().Cursor();
    const int lastLine = view.GetDocument().LineCount() - 1;
    place.y = std::clamp(cursor.y, 0, lastLine);
    place.x = std::clamp(cursor.x, 0, view.GetDocument().LineLength(place.y));
    place.selectionActive = false;
    // Setting the offsets equal to the targets shows the old position at once, with no smooth
    // scroll towards it.
    view.SetOffsets(hTarget, vTarget);
    view.SetTargets(hTarget, vTarget);
    // With no slash, rfind gives npos, and npos + 1 wraps to 0, so the whole path is shown.
    const size_t slash = path.rfind('/');
    ShowStatus(path.substr(slash + 1) + " reloaded", false);
    // Only a document that was current becomes current again; otherwise Close has already chosen
    // the current one.
    if (wasCurrent)
        MakeCurrentAndStamp(reopened);
    return true;
}

// --- Saving ----------------------------------------------------------------------------------

DocViewManager::SaveOutcome DocViewManager::Save(int index) {
    return SaveWithDialogFollowUp(index, FileDialogRequest::Then::Nothing);
}

DocViewManager::SaveOutcome DocViewManager::SaveWithDialogFollowUp(int index,
                                                                   FileDialogRequest::Then then) {
    if (index < 0 || index >= DocumentCount())
        return SaveOutcome::Failed;
    // An untitled document has no file to write, so a save dialog starts and the outcome is
    // Waiting. then tells the dialog what to do after the save.
    if (IsUntitled(index)) {
        StartSaveDialog(index, false, then);
        return SaveOutcome::Waiting;
    }
    Document& document = DocumentAt(index);
    if (document.HasChangedOnDisk()) {
        const char* question =
            "File has been externally modified since it was opened.\nDo you want to overwrite it?";
        if (ShowMessageBox(kProduct, question, MessageBoxKind::YesNo) != MessageBoxAnswer::Yes)
            return SaveOutcome::Failed;
    }
    // The outcome is Saved only when SaveWithOptions succeeds.
    return document.SaveWithOptions() ? SaveOutcome::Saved : SaveOutcome::Failed;
}

bool DocViewManager::SaveAs(int index, const std::string& given) {
    if (index < 0 || index >= DocumentCount())
        return false;
    const FilePath path(given);
    // A name lacking a folder or a file name is rejected before any prompt.
    if (path.Folder().empty() || path.FileName().empty()) {
        ShowStatus("Couldn't 'Save As'. Filename '" + given + "' was invalid", true);
        return false;
    }
    // Refusing to save over another open document keeps two entries from sharing one path.
    if (IndexOfPath(path.FullPath()) >= 0) {
        ShowMessageBox(kProduct,
                       "A file with that name is already open.\nPlease close it before saving "
                       "over it.",
                       MessageBoxKind::Ok);
        return false;
    }
    if (FileExists(path.FullPath()) &&
        ShowMessageBox(kProduct,
                       "A file with that name already exists.\nDo you wish to overwrite it?\n",
                       MessageBoxKind::OkCancel) != MessageBoxAnswer::Ok)
        return false;
    Document& document = DocumentAt(index);
    if (!document.SaveAs(path.FullPath())) {
        ShowStatus("Couldn't save file " + given, true);
        return false;
    }
    // The language is taken from the new name; an empty result keeps the old language.
    const std::string language = GetDocumentEnvironment().LanguageForFile(path.FullPath());
    if (!language.empty())
        document.SetLanguage(language);
    // The new name may sort elsewhere.
    const bool wasCurrent = index == m_current;
    // The entry is taken out and inserted again so it lands at its new sorted place. m_current is
    // adjusted the same way Close adjusts it.
    Entry entry = std::move(m_documents[static_cast<size_t>(index)]);
    m_documents.erase(m_documents.begin() + index);
    if (wasCurrent)
        m_current = -1;
    else if (m_current > index)
        --m_current;
    // The view leaves the container and the blank pane is shown. MakeCurrentAndStamp then removes
    // the blank pane and shows the view at its new index.
    if (wasCurrent && m_container)
        m_container->RemoveChild(entry.view.get());
    const int moved = Insert(std::move(entry));
    if (wasCurrent)
        ShowInContainer(&m_blank);
    MakeCurrentAndStamp(moved);
    RebuildRows();
    m_openedFilesChanged = true;
    return true;
}

// Writes the text to another file without changing the document's path. Unlike SaveAs, list order
// and language stay as they are, and no folder check is made.
bool DocViewManager::SaveACopy(int index, const std::string& given) {
    if (index < 0 || index >= DocumentCount())
        return false;
    const FilePath path(given);
    if (IndexOfPath(path.FullPath()) >= 0) {
        ShowMessageBox(kProduct,
                       "A file with that name is already open.\nPlease close it before saving "
                       "over it.",
                       MessageBoxKind::Ok);
        return false;
    }
    if (FileExists(path.FullPath()) &&
        ShowMessageBox(kProduct,
                       "A file with that name already exists.\nDo you wish to overwrite it?\n",
                       MessageBoxKind::OkCancel) != MessageBoxAnswer::Ok)
        return false;
    if (!DocumentAt(index).WriteFile(path.FullPath())) {
        ShowStatus("Couldn't save file " + given, true);
        return false;
    }
    return true;
}

// Each modified untitled document starts its own save dialog, since Save returns Waiting for it.
void DocViewManager::SaveAll() {
    for (int i = 0; i < DocumentCount(); ++i)
        if (DocumentAt(i).IsModified())
            Save(i);
}

void DocViewManager::DeleteCurrent() {
    if (m_current < 0)
        return;
    const std::string path = DocumentAt(m_current).GetPath();
    const std::string question = "Delete file " + path + "\n\nAre you sure?";
    if (ShowMessageBox(kProduct, question, MessageBoxKind::OkCancel) != MessageBoxAnswer::Ok)
        return;
    // A document without a folder has no file to delete, so it reports failure; unlink runs only
    // for documents with a folder.
    if (DocumentAt(m_current).GetPathDirectory().empty() || ::unlink(path.c_str()) != 0) {
        ShowStatus("Delete file failed. Maybe you don't have permissions.", true);
        return;
    }
    // The document closes without asking, since its file is gone.
    Close(m_current, false);
    RebuildRows();
}

// --- The open-files record -------------------------------------------------------------------

void DocViewManager::SaveOpenedFiles() const {
    // An empty record path turns saving the record off.
    if (m_openedFilesPath.empty())
        return;
    std::vector<OpenedFile> files;
    // Files are written least recently used first, each with its caret line; untitled documents
    // are left out.
    for (const int index : MostRecentlyUsedOrder()) {
        const Document& document = DocumentAt(index);
        if (!document.GetPathDirectory().empty())
            files.push_back({document.GetPath(), document.Cursor().y});
    }
    WriteOpenedFiles(m_openedFilesPath, files);
}

void DocViewManager::ReopenOpenedFiles(const std::string& filePath) {
    // Each file is opened and made current in turn, so the last one listed ends up current.
    // Because the record is written least recently used first, the old use order is stamped again.
    for (const OpenedFile& file : ReadOpenedFiles(filePath)) {
        const int index = OpenAndMakeCurrent(file.path);
        if (index < 0)
            continue;
        Document& document = DocumentAt(index);
        DocumentCursor& cursor = document.Cursor();
        cursor.x = 0;
        // The caret goes to the start of the saved line, clamped to the document's lines.
        cursor.y = std::clamp(file.line, 0, document.LineCount() - 1);
        cursor.selectionActive = false;
    }
}
