/*
 * Forwards document-level requests to the DocView showing the document. When no view shows it, the
 * request does nothing or returns 0 lines.
 */
#include "views/StartupDocument.h"

#include "document/Document.h"
#include "gui/GuiServices.h"
#include "views/DocView.h"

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
