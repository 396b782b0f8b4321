#include "scripting/CurrentViewDocuments.h"

#include "core/FileSystem.h"
#include "document/Document.h"
#include "gui/GuiServices.h"
#include "views/DocView.h"

Document* CurrentViewDocuments::CurrentDocument() {
    auto* view = dynamic_cast<DocView*>(Gui().CurrentDocView());
    return view != nullptr ? &view->GetDocument() : nullptr;
}

Document* CurrentViewDocuments::ShowDocument(const std::string& path) {
    Document* document = CurrentDocument();
    if (document == nullptr)
        return nullptr;
    if (document->GetPath() == path)
        return document;
    // A file that is not there must not empty the view: a failed read leaves the document blank.
    if (document->IsModified() || !FileExists(path))
        return nullptr;
    return document->Load(path) ? document : nullptr;
}
