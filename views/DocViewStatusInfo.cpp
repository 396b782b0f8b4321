/*
 * Fills the status bar's document line from the GUI's current view. It answers false, leaving the
 * status untouched, when that view is missing or is not a DocView. Otherwise it resets the status
 * and fills every field from the view's document. The selection fields are set only while a
 * selection exists.
 */
#include "views/DocViewStatusInfo.h"

#include "core/FileSystem.h"
#include "document/Document.h"
#include "document/DocumentSelection.h"
#include "gui/GuiServices.h"
#include "views/DocView.h"

bool DocViewStatusInfo::GetDocumentStatus(DocumentStatus& status) {
    auto* view = dynamic_cast<DocView*>(Gui().CurrentDocView());
    if (view == nullptr)
        return false;
    Document& document = view->GetDocument();
    const DocumentSelection selection(document);
    const DocumentCursor& cursor = document.Cursor();
    // Reset first so the selection counts read as their defaults when nothing is selected.
    status = DocumentStatus{};
    status.line = cursor.y;
    // The column counts tab stops at the view's tab size, so it can differ from the byte offset
    // cursor.x.
    status.column = selection.VisualColumn(cursor.x, cursor.y, view->TabSize());
    status.modified = FileTimeSeconds(document.GetModTime());
    status.fileSize = document.GetFileSize();
    status.readOnly = document.IsReadOnly();
    status.lineEnding = document.GetLineEnding();
    status.encoding = EncodingName(document.GetEncoding());
    if (document.HasByteOrderMark())
        status.encoding += " BOM";
    status.lineCount = document.LineCount();
    TextPosition start;
    TextPosition end;
    status.hasSelection = selection.GetSelectionBlock(start, end);
    if (status.hasSelection) {
        status.selectionBytes = selection.SelectionCharCount(false);
        status.selectionLines = end.y - start.y + 1;
    }
    return true;
}
