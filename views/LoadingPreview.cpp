/*
 * Drives the view of a document that is still loading. The load calls Update after each slice: the
 * first call shows the view and makes this widget the GUI's modal widget, and every call rewrites
 * the status line with the percentage. Each frame, Advance turns this frame's navigation keys and
 * wheel into VScroll commands sent to the view, and refuses other input with a status message. The
 * destructor undoes what the first Update did, and only if it happened.
 */
#include "views/LoadingPreview.h"

#include "core/Application.h"
#include "core/FilePath.h"
#include "document/Document.h"
#include "gui/GuiServices.h"
#include "gui/StatusBar.h"
#include "platform/InputManager.h"
#include "views/DocView.h"
#include "views/ViewSupport.h"

#include <string>

namespace {

// Lines a wheel notch scrolls.
constexpr int kWheelLines = 3;

bool IsModifier(int key) {
    return key == kKeyShift || key == kKeyCtrl || key == kKeyAlt;
}

// The pixel amount is truncated to a whole number for the VScroll argument, and a zero amount
// sends nothing.
void Scroll(DocView& view, double pixels) {
    if (pixels != 0)
        view.ReceiveCommand("LoadingPreview", "VScroll",
                            std::to_string(static_cast<long long>(pixels)));
}

} // namespace

LoadingPreview::LoadingPreview(DocView& view, std::function<void()> show,
                               std::function<void()> hide)
    : Widget("LoadingPreview", nullptr, 0), m_view(view), m_show(std::move(show)),
      m_hide(std::move(hide)) {
    // Keys reach it as the modal widget, not through focus.
    SetCanTakeFocus(false);
}

LoadingPreview::~LoadingPreview() {
    // A preview that was never shown opened no modal and never called show, so there is nothing to
    // undo.
    if (!m_showing)
        return;
    Gui().CloseModal();
    if (m_hide)
        m_hide();
    // The progress line goes with the preview, unless the load has put up a message of its own.
    if (g_app.statusBar && g_app.statusBar->Message() == m_status)
        g_app.statusBar->ClearMessage();
}

bool LoadingPreview::Update(int percent) {
    if (!m_showing) {
        m_showing = true;
        if (m_show)
            m_show();
        Gui().OpenModal(this);
    }
    m_percent = percent;
    m_status = "Loading '" + FilePath(m_view.GetDocument().GetPath()).FileName() + "' " +
               std::to_string(percent) + "%... Escape cancels";
    ShowStatus(m_status, false);
    RequestRedraw();
    return true;
}

void LoadingPreview::Refuse() {
    ShowStatus("'" + FilePath(m_view.GetDocument().GetPath()).FileName() + "' is still loading (" +
                   std::to_string(m_percent) +
                   "%): it can be changed once it is read. Escape cancels",
               true);
}

void LoadingPreview::Advance() {
    const double line = m_view.LineHeight();
    // VisibleLines is cut to whole lines first: 30.7 visible lines of 16 px give a 480 px page.
    const double page = static_cast<int>(m_view.VisibleLines()) * line;
    const double loaded = m_view.GetDocument().LineCount() * line;
    bool refused = g_inputManager && !g_inputManager->TypedCharacters().empty();
    for (int key = 0; key < static_cast<int>(g_keyPressed.size()); ++key) {
        if (!g_keyPressed[static_cast<size_t>(key)])
            continue;
        switch (key) {
        case kKeyPageUp:
            Scroll(m_view, -page);
            break;
        case kKeyPageDown:
            Scroll(m_view, page);
            break;
        case kKeyUp:
            Scroll(m_view, -line);
            break;
        case kKeyDown:
            Scroll(m_view, line);
            break;
        case kKeyHome:
            // Scrolling back by the current target brings the view to the top.
            Scroll(m_view, -m_view.VerticalTarget());
            break;
        case kKeyEnd:
            // This aims the top one page above the end of the lines read so far: 1000 loaded lines
            // of 16 px, a 480 px page and a target of 0 give a scroll of 15520.
            Scroll(m_view, loaded - page - m_view.VerticalTarget());
            break;
        case kKeyEscape:
            // The load reads Escape itself and stops.
            break;
        default:
            // Shift, Ctrl or Alt held on its own is not refused.
            refused = refused || !IsModifier(key);
            break;
        }
    }
    if (g_inputManager && g_inputManager->WheelDelta() != 0)
        Scroll(m_view, -g_inputManager->WheelDelta() * kWheelLines * line);
    if (refused)
        Refuse();
    m_view.Advance();
}
