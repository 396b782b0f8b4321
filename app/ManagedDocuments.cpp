/*
 * Answers the debugger's requests for documents through whatever document manager the stored
 * callback returns at the time of each call, so both calls give null while there is none.
 */
#include "app/ManagedDocuments.h"

#include "views/DocView.h"
#include "views/DocViewManager.h"

Document* ManagedDocuments::CurrentDocument() {
    DocViewManager* manager = m_manager();
    DocView* view = manager != nullptr ? manager->CurrentView() : nullptr;
    return view != nullptr ? &view->GetDocument() : nullptr;
}

Document* ManagedDocuments::ShowDocument(const std::string& path) {
    DocViewManager* manager = m_manager();
    if (manager == nullptr)
        return nullptr;
    // An index of -1 or below means the path is not open yet.
    const int index = manager->IndexOfPath(path);
    if (index >= 0)
        manager->MakeCurrentAndStamp(index);
    else if (manager->OpenAndMakeCurrent(path) < 0)
        return nullptr;
    // The document is read back from the current view rather than from the open call, so both
    // branches return the same way.
    return CurrentDocument();
}
