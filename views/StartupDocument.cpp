#include "views/StartupDocument.h"

#include "document/Document.h"
#include "gui/GuiServices.h"
#include "views/DocView.h"

namespace {

// Where a new view starts until its container lays it out; the container keeps the size as the
// view's share.
void PlaceNewView(DocView& view) {
    view.SetRect(210, 20, 600, 700);
}

} // namespace

std::unique_ptr<DocView> OpenStartupDocument(Widget* parent,
                                             const std::optional<std::string>& path) {
    auto view = std::make_unique<DocView>(parent);
    PlaceNewView(*view);
    if (path && view->GetDocument().Load(*path))
        return view;
    // A failed load may have left part of the file behind: start again with an empty document.
    view = std::make_unique<DocView>(parent);
    PlaceNewView(*view);
    view->GetDocument().SetUntitledPath("*** Untitled ***/001");
    return view;
}

void SetViewScrollMargin(const Document& document, double margin) {
    if (DocView* view = DocView::ViewOf(document))
        view->SetScrollMargin(margin);
}

int ViewPageLineCount(const Document& document) {
    const DocView* view = DocView::ViewOf(document);
    return view ? static_cast<int>(view->VisibleLines()) : 0;
}

void FocusCurrentDocView() {
    if (Widget* view = Gui().CurrentDocView())
        Gui().SetFocus(view);
}
