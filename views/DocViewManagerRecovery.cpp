// DocViewManager, part four: documents reopened from recovery snapshots. The rest is in
// DocViewManager.cpp, DocViewManagerCommands.cpp and DocViewManagerList.cpp.
#include "views/DocViewManager.h"

#include "core/FileSystem.h"
#include "document/Document.h"
#include "document/RecoveryFile.h"
#include "views/DocView.h"

#include <algorithm>

Document* DocViewManager::OpenRecovered(const RecoveryInfo& info, std::string_view text) {
    int index = -1;
    if (info.untitled) {
        if (!info.path.starts_with(kUntitledPrefix) || IndexOfPath(info.path) >= 0) {
            NewDocument();
            index = m_current;
        } else {
            std::unique_ptr<DocView> view = MakeView();
            view->SetRect(view->X(), view->Y(), view->Width(), 1);
            view->GetDocument().SetUntitledPath(info.path);
            index = Insert({std::move(view), 0, m_nextId++});
        }
    } else {
        index = IndexOfPath(info.path);
        if (index < 0 && FileExists(info.path))
            index = Open(info.path);
        if (index < 0) {
            // The file is gone (or cannot be read): the document takes its name, and saving
            // makes the file again.
            std::unique_ptr<DocView> view = MakeView();
            view->GetDocument().SetPath(info.path);
            index = Insert({std::move(view), 0, m_nextId++});
            m_openedFilesChanged = true;
        }
    }
    if (index < 0)
        return nullptr;
    Document& document = DocumentAt(index);
    const int lastLine = document.LineCount() - 1;
    document.StartUndoGroup();
    document.DeleteRange(0, 0, document.LineLength(lastLine), lastLine);
    document.InsertBlock(0, 0, text);
    if (document.GetLineEnding() != info.ending)
        document.SetLineEnding(info.ending);
    document.EndUndoGroup();
    DocumentCursor& cursor = document.Cursor();
    cursor.y = std::clamp(info.caret.y, 0, document.LineCount() - 1);
    cursor.x = std::clamp(info.caret.x, 0, document.LineLength(cursor.y));
    cursor.selectionActive = false;
    // The user decides between the file as it is now and the recovered text.
    if (info.FileChangedSince())
        document.SetModTime(info.modTime);
    MakeCurrentAndStamp(index);
    RebuildRows();
    return &document;
}
