// DocViewManager, part three: the list on screen (rows, mouse, context menus, smooth scrolling,
// drawing), the window title and the exit check. The documents are in DocViewManager.cpp, the
// commands in DocViewManagerCommands.cpp.
#include "views/DocViewManager.h"

#include "core/Application.h"
#include "core/Charset.h"
#include "core/Clock.h"
#include "core/ErrorReport.h"
#include "core/FrameWake.h"
#include "core/MessageBox.h"
#include "core/PrefsManager.h"
#include "core/RedrawAreas.h"
#include "core/TextEncoding.h"
#include "document/Document.h"
#include "gui/GuiManager.h"
#include "gui/GuiServices.h"
#include "gui/MenuBar.h"
#include "gui/SplitContainer.h"
#include "gui/Tooltip.h"
#include "platform/ClipScope.h"
#include "platform/Drawing.h"
#include "platform/Font.h"
#include "platform/InputManager.h"
#include "platform/MainWindow.h"
#include "platform/TextDrawing.h"
#include "views/DocView.h"
#include "views/FolderLabel.h"
#include "views/ViewSupport.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr Colour kWhite(255, 255, 255, 255);
constexpr Colour kBlack(0, 0, 0, 255);
// The current document's name is drawn brighter than the others.
constexpr Colour kCurrentText(190, 190, 190, 255);
constexpr Colour kOtherText(165, 165, 165, 255);
// An index into g_keyReleased; OpenContextMenu opens the menu when this key comes up while the
// list has focus.
constexpr int kContextMenuKey = 93;
// The longest window title, in bytes, before it is cut.
constexpr size_t kMaxTitle = 257;

// Truncates toward zero: 12.9 gives 12 and -0.5 gives 0.
int Truncate(double value) {
    return static_cast<int>(value);
}

// Folders are compared byte for byte, with no case folding and no normalising.
bool SameFolder(std::string_view a, std::string_view b) {
    return a == b;
}

} // namespace

int DocViewManager::RowHeight() const {
    // Without a valid font the rows are 13 pixels high. The font's height is raised to at least 1,
    // so Render's k / h always has a divisor.
    return g_app.propFont && g_app.propFont->IsValid() ? std::max(1, g_app.propFont->Height()) : 13;
}

// --- Rows ------------------------------------------------------------------------------------

void DocViewManager::RebuildRows() {
    // Documents are grouped in index order, not sorted. A folder row is added whenever the folder
    // differs from the previous document's, so /a/x, /b/y, /a/z give the rows /a, x, /b, y, /a, z.
    // A path with no '/' gets no row at all. Rebuilding drops any multiple selection: only the
    // current document's row comes back selected.
    m_rows.clear();
    const int h = RowHeight();
    int top = 0;
    std::string previousFolder;
    bool first = true;
    for (int i = 0; i < DocumentCount(); ++i) {
        const std::string& path = DocumentAt(i).GetPath();
        const size_t slash = path.rfind('/');
        if (slash == std::string::npos)
            continue;
        // The root folder keeps its "/" so that its row says something.
        std::string folder = slash == 0 ? std::string("/") : path.substr(0, slash);
        if (first || !SameFolder(folder, previousFolder)) {
            m_rows.push_back({top, folder, -1, false});
            top += h;
            previousFolder = folder;
            first = false;
        }
        m_rows.push_back({top, path.substr(slash + 1), i, i == m_current});
        top += h;
    }
    // An anchor that is still in range is kept, even though it may now point at a different row.
    if (m_anchorRow >= static_cast<int>(m_rows.size()))
        m_anchorRow = -1;
}

int DocViewManager::RowOfDocument(int index) const {
    for (size_t row = 0; row < m_rows.size(); ++row)
        if (m_rows[row].document == index)
            return static_cast<int>(row);
    return -1;
}

int DocViewManager::RowAt(int mouseY) const {
    const int h = RowHeight();
    // d is the mouse's distance from the list top plus the scroll offset. A row owns the pixels
    // top < d <= top + h: with h = 13, Y() = 100 and no offset, mouseY 113 gives d = 13, which is
    // row 0. mouseY 100 gives d = 0, which matches no row and returns -1.
    const int d = Truncate(mouseY - Y() + m_listOffset);
    for (size_t row = 0; row < m_rows.size(); ++row)
        if (m_rows[row].top < d && d <= m_rows[row].top + h)
            return static_cast<int>(row);
    return -1;
}

void DocViewManager::ClearSelection() {
    for (Row& row : m_rows)
        row.selected = false;
}

void DocViewManager::SetRowSelected(int row, bool selected) {
    if (row >= 0 && row < static_cast<int>(m_rows.size()))
        m_rows[static_cast<size_t>(row)].selected = selected;
}

void DocViewManager::KeepRowInView(int row) {
    if (row < 0)
        return;
    const int h = RowHeight();
    // The row's top is taken as row * h, which matches Row::top because every row is h high.
    const double top = static_cast<double>(row) * h;
    if (m_listTarget > top)
        m_listTarget = top;
    else if (top > Height() + m_listTarget - h)
        m_listTarget = top + h - Height();
}

bool DocViewManager::IsBarShown() const {
    // The bar shows while the rows are taller than the list, or while the list is scrolled away
    // from the top.
    return static_cast<int>(m_rows.size()) * RowHeight() > Height() || m_listTarget != 0;
}

// --- Layout and Advance ----------------------------------------------------------------------

void DocViewManager::SetRect(int x, int y, int width, int height) {
    Widget::SetRect(x, y, width, height);
    const int t = m_bar.Width();
    // The bar takes its own width at the right edge and the full height; its total is every row's
    // height.
    m_bar.SetRect(x + width - t, y, t, height);
    m_bar.SetTotal(static_cast<int>(m_rows.size()) * RowHeight());
    m_bar.SetVisible(height);
    m_bar.SetPosition(Truncate(m_listTarget));
}

void DocViewManager::Advance() {
    // The open-file list is written at most once a frame, however many changes were made in it.
    if (m_openedFilesChanged) {
        SaveOpenedFiles();
        m_openedFilesChanged = false;
    }
    // The presses are read once here and passed on, so the clicks are handled against this frame's
    // input.
    const InputManager* input = g_inputManager;
    const bool leftPressed = input && input->Button(MouseButton::Left).wentDown;
    const bool rightPressed = input && input->Button(MouseButton::Right).wentDown;
    // While quitting, the exit check runs every frame and may clear the quit flag to stay open.
    if (g_app.guiManager && g_app.guiManager->IsQuitting())
        RunExitCheck();
    TakeDialogAnswers();
    DropAbandonedCommandLineRequest();
    // With no documents left, the blank widget fills the container, and focus comes to the list so
    // its keys keep working.
    if (DocumentCount() == 0 && m_container && m_container->IndexOf(&m_blank) < 0) {
        ShowInContainer(&m_blank);
        Gui().SetFocus(this);
    }
    HandleClicks(leftPressed, rightPressed);
    StampWhileBrowsing();
    UpdateWindowTitle();
    KeepMarksBlinking();
    OpenContextMenu();
    ScrollSmoothly();
    // The bar is laid out again every frame because the rows, the target and the size can change
    // between frames.
    if (IsBarShown()) {
        m_bar.SetRect(X() + Width() - m_bar.Width(), Y(), m_bar.Width(), Height());
        m_bar.SetTotal(static_cast<int>(m_rows.size()) * RowHeight());
        m_bar.SetVisible(Height());
        m_bar.SetPosition(Truncate(m_listTarget));
        m_bar.SetHiddenState(HiddenState::Visible);
        m_bar.Advance();
    } else {
        m_bar.SetHiddenState(HiddenState::Hidden);
    }
}

void DocViewManager::HandleClicks(bool leftPressed, bool rightPressed) {
    // Nothing happens unless the list already has focus, a button went down, and the mouse is over
    // the list but not over its bar.
    if (!HasFocus() || !(leftPressed || rightPressed) || !IsMouseOver() || m_bar.IsMouseOver())
        return;
    const bool ctrl = g_keyHeld[kKeyCtrl] != 0;
    const bool shift = g_keyHeld[kKeyShift] != 0;
    const int row = RowAt(g_inputManager->MouseY());
    Gui().SetFocus(this);
    // A click below the last row reduces the selection to the current document's row.
    if (row < 0) {
        ClearSelection();
        if (m_current >= 0)
            SetRowSelected(RowOfDocument(m_current), true);
        Gui().SetFocus(this);
        return;
    }
    Row& clicked = m_rows[static_cast<size_t>(row)];
    // On a selected file row, Ctrl+left deselects it and a plain left makes it current. A right
    // press leaves the selection as it is, ready for the file menu.
    if (clicked.document >= 0 && clicked.selected) {
        if (ctrl && leftPressed) {
            clicked.selected = false;
        } else if (!ctrl && leftPressed) {
            ClearSelection();
            MakeCurrentAndStamp(clicked.document);
        }
    } else if (clicked.document >= 0) {
        // Shift+left selects the file rows between the anchor and the click, and the anchor moves
        // to the lower of the two. Anchor 2 clicked at 6 selects 2 to 6 with the anchor at 6;
        // anchor 6 clicked at 2 keeps the anchor at 6.
        if (shift && leftPressed && m_anchorRow >= 0) {
            const int from = std::min(m_anchorRow, row);
            const int to = std::max(m_anchorRow, row);
            for (int r = from; r <= to; ++r)
                if (m_rows[static_cast<size_t>(r)].document >= 0)
                    SetRowSelected(r, true);
            m_anchorRow = to;
        } else if (!ctrl) {
            ClearSelection();
            MakeCurrentAndStamp(clicked.document);
        } else if (leftPressed) {
            clicked.selected = true;
            m_anchorRow = row;
        }
    } else if (!shift) {
        // A folder click toggles every file row beneath it and anchors the last one. Without Ctrl
        // the other rows are cleared first, so the folder's files end up selected; with Ctrl,
        // clicking the folder again deselects them.
        if (!ctrl)
            ClearSelection();
        for (int r = row + 1;
             r < static_cast<int>(m_rows.size()) && m_rows[static_cast<size_t>(r)].document >= 0;
             ++r) {
            Row& below = m_rows[static_cast<size_t>(r)];
            below.selected = !below.selected;
            m_anchorRow = r;
        }
    }
    Gui().SetFocus(this);
}

void DocViewManager::StampWhileBrowsing() {
    // Nothing to do once the current document already holds the newest stamp.
    if (m_current < 0 || StampOf(m_current) == m_useCounter)
        return;
    const bool ctrlReleased = g_keyReleased[kKeyCtrl] != 0;
    const bool ctrlHeld = g_keyHeld[kKeyCtrl] != 0;
    // The stamp waits until Ctrl is released, or until Ctrl is up while the list lacks focus, so a
    // held Ctrl lets NextDoc and PrevDoc walk an unchanging order.
    if (ctrlReleased || (!ctrlHeld && !HasFocus())) {
        m_browsePosition = 0;
        m_documents[static_cast<size_t>(m_current)].stamp = ++m_useCounter;
    }
}

void DocViewManager::UpdateWindowTitle() {
    // The marks follow the path: "*" for modified and "!" for changed on disk. A document with
    // both ends its title in " *!]".
    std::string title = "Scrivlet";
    if (const DocView* view = CurrentView()) {
        const Document& document = view->GetDocument();
        title += " - [" + document.GetPath();
        const bool modified = document.IsModified();
        const bool external = document.HasChangedOnDisk();
        if (modified || external) {
            title += ' ';
            if (modified)
                title += '*';
            if (external)
                title += '!';
        }
        title += ']';
    }
    // Cut at a character's start, so that a name's UTF-8 stays whole.
    if (title.size() > kMaxTitle)
        title.resize(static_cast<size_t>(
            CharacterStart(title, static_cast<int>(kMaxTitle), TextEncoding::Utf8)));
    // The window is told only when the title text changes.
    if (title == m_windowTitle)
        return;
    m_windowTitle = title;
    if (g_app.mainWindow)
        g_app.mainWindow->SetTitle(title);
}

// The "!" of a file changed on disk blinks at 1.5 changes a second; the frame loop would otherwise
// sleep through the changes. Only the rows on screen are asked.
void DocViewManager::KeepMarksBlinking() const {
    // One on-screen row with a "!" is enough to ask for the next blink. Rows above the view are
    // skipped, and the walk stops at the first row below it.
    const int h = RowHeight();
    for (const Row& row : m_rows) {
        const double rowY = row.top - m_listOffset;
        if (rowY < -h || row.document < 0)
            continue;
        if (rowY > Height() + 4)
            return;
        if (DocumentAt(row.document).HasChangedOnDisk()) {
            const double now = GetTimeSeconds();
            // The frame is asked for at the next multiple of 1/1.5 s: at now = 2.0, floor(3.0) + 1
            // = 4, and 4 / 1.5 gives about 2.667.
            RequestFrameAt((std::floor(now * 1.5) + 1) / 1.5);
            // A quiet editor redraws only the row.
            RequestRedrawArea(X(), Y() + static_cast<int>(rowY), Width(), h + 2);
            return;
        }
    }
}

void DocViewManager::OpenContextMenu() {
    const InputManager* input = g_inputManager;
    if (!input)
        return;
    // The menu opens on a release, the key's or the right button's, after HandleClicks has already
    // settled the selection on the press.
    const bool byKey = g_keyReleased[kContextMenuKey] != 0 && HasFocus();
    const bool byMouse =
        input->Button(MouseButton::Right).cameUp && IsMouseOver() && !m_bar.IsMouseOver();
    if (!byKey && !byMouse)
        return;
    Widget* menuBar = Gui().FindWidget("MenuBar");
    SeriousErrorCheck(menuBar != nullptr, "Menu bar does not exist");
    // Until the menu bar is built, its place holds a pane that shows no menus.
    auto* bar = dynamic_cast<MenuBar*>(menuBar);
    if (bar == nullptr)
        return;
    int row = -1;
    int x = input->MouseX();
    int y = input->MouseY();
    if (byKey) {
        // Opened by key, the menu comes under the current document's row, 20 pixels in. With no
        // current row it does not open.
        row = RowOfDocument(m_current);
        if (row >= 0) {
            x = X() + 20;
            y = Truncate(Y() + m_rows[static_cast<size_t>(row)].top - m_listOffset + RowHeight());
        }
    } else {
        row = RowAt(y);
    }
    if (row < 0)
        return;
    Menu* menu = &m_fileMenu;
    if (m_rows[static_cast<size_t>(row)].document < 0) {
        // A folder row becomes the anchor, so the folder menu's commands (RowsOfAnchorFolder,
        // AnchorFolder) act on that folder.
        m_anchorRow = row;
        menu = &m_folderMenu;
    }
    menu->SetRect(x, y, -1, -1);
    bar->ShowContextMenu(*menu, x, y);
}

void DocViewManager::ScrollSmoothly() {
    // The wheel and the bar never take the list past its ends.
    const double lastTop =
        std::max(0.0, static_cast<double>(m_rows.size()) * RowHeight() - Height());
    // The target is clamped to [0, rows' height - list height], and to 0 when everything fits.
    m_listTarget = std::clamp(m_listTarget, 0.0, lastTop);
    const double rate = 6.0 * ScrollRate();
    // Within a pixel of the target, or with a rate of almost nothing, the list jumps straight
    // there.
    if (std::fabs(m_listTarget - m_listOffset) < 1 || rate < 0.1) {
        m_listOffset = m_listTarget;
        return;
    }
    const double d = m_listTarget - m_listOffset;
    const double dt = std::min(g_frameTime, 0.3);
    // The step is 3 * distance * rate * dt, with rate = 6 * ScrollRate(). A distance of 100 at
    // ScrollRate 1 and dt 0.016 moves 28.8 pixels. A frame longer than 0.3 s counts as 0.3 s.
    m_listOffset += 3 * d * rate * dt;
    if (m_listOffset < 0)
        m_listOffset = 0;
    RequestRedraw();
}

// --- Exit check ------------------------------------------------------------------------------

void DocViewManager::DeclineNoMore() {
    // Clearing every decline means the next exit asks about each modified document again.
    for (int i = 0; i < DocumentCount(); ++i)
        DocumentAt(i).SetDeclinedToSave(false);
}

void DocViewManager::RunExitCheck() {
    // With hot exit on, the unsaved documents are kept for the next start (their recovery
    // snapshots are written as the editor ends) instead of asked about.
    if (g_app.prefsManager && g_app.prefsManager->GetInt("HotExit") != 0)
        return;
    GuiManager* gui = g_app.guiManager;
    bool cancelled = false;
    // Modified documents are taken in index order. Unmodified ones, and ones already answered No,
    // are skipped; the No flags stay set while the exit goes on, so later frames do not ask again.
    for (int i = 0; i < DocumentCount() && !cancelled; ++i) {
        Document& document = DocumentAt(i);
        if (!document.IsModified() || document.GetDeclinedToSave())
            continue;
        if (i != m_current) {
            // Shown first, asked about in the next frame.
            MakeCurrent(i);
            if (gui) {
                // The quit is cleared and asked for again, so the check runs once more with this
                // document current and asks about it then.
                gui->SetQuit(false);
                gui->RequestClose();
            }
            return;
        }
        const std::string question = "Save changes to " + document.GetPath();
        switch (ShowMessageBox("Scrivlet", question, MessageBoxKind::YesNoCancel)) {
        case MessageBoxAnswer::No:
            document.SetDeclinedToSave(true);
            break;
        case MessageBoxAnswer::Yes:
            // An untitled document waits for its save dialog: the exit is asked again once the
            // file is saved, and dropped if the dialog is cancelled.
            if (SaveWithDialogFollowUp(i, FileDialogRequest::Then::Exit) != SaveOutcome::Saved)
                cancelled = true;
            break;
        default:
            cancelled = true;
            break;
        }
    }
    // If nothing stopped it, the quit flag is left set. If something did, the flag is cleared and
    // every decline forgotten.
    if (cancelled) {
        if (gui)
            gui->SetQuit(false);
        DeclineNoMore();
    }
}

// --- Drawing ---------------------------------------------------------------------------------

void DocViewManager::RenderFolderLabel(int x, int y, const std::string& folder, int maxWidth) {
    Font& font = *g_app.propFont;
    // Names are bytes; one that is not UTF-8 is read through the 8-bit table.
    const FolderLabel label =
        AbbreviateFolder(AnyTextToUtf8(folder), maxWidth,
                         [&font](std::string_view text) { return GetUtf8TextWidth(font, text); });
    SetTextColour(kWhite);
    DrawUtf8Text(font, static_cast<float>(x), static_cast<float>(y), label.text);
    // The tooltip holds the full folder and is set only when the label was shortened and its row
    // does not start above the list.
    if (label.shortened && y >= Y())
        SetTooltip(x, y, maxWidth, RowHeight(), kWhite, folder);
}

void DocViewManager::Render() {
    GuiServices& gui = Gui();
    // The background is filled even without a font, but nothing else is drawn then.
    gui.FillBackground(X(), Y(), Width(), Height(), HasFocus());
    if (!g_app.propFont || !g_app.propFont->IsValid())
        return;
    Font& font = *g_app.propFont;
    const int h = RowHeight();
    const bool barShown = IsBarShown();
    // a is the width left for the rows once the bar's width is taken off.
    const int a = Width() - (barShown ? m_bar.Width() : 0);
    // Adding shift to a row's top gives its screen y.
    const int shift = Truncate(Y() - m_listOffset);
    const Colour selection = gui.GetColour(GuiColour::Selection);
    const Colour top = selection.Blend(kWhite, 0.02);
    const Colour bottom = selection.Blend(kBlack, 0.14);
    for (const Row& row : m_rows) {
        if (!row.selected)
            continue;
        const int rowY = row.top + shift;
        // A selected row is painted one line per pixel, blending from the top colour (the
        // selection lightened by 0.02) to the bottom colour (darkened by 0.14). At k = h the line
        // is exactly the bottom colour.
        for (int k = 1; k <= h; ++k) {
            const auto channel = [k, h](int from, int to) {
                return std::clamp(from + Truncate(static_cast<double>(to - from) * k / h), 0, 255);
            };
            const Colour line(channel(top.r, bottom.r), channel(top.g, bottom.g),
                              channel(top.b, bottom.b), 255);
            DrawHLine(X() + 2, rowY + k, a - 4, line);
        }
    }
    const int currentRow = RowOfDocument(m_current);
    if (currentRow >= 0)
        DrawBox(X() + 1, m_rows[static_cast<size_t>(currentRow)].top + shift, a - 2, h,
                selection.Blend(kWhite, 0.2));

    {
        // Text is clipped to the rows' width, so long names never run under the bar.
        ClipScope clip(X(), Y(), a - 4, Height());
        // The phase changes 1.5 times a second, at the same moments KeepMarksBlinking asks frames
        // for.
        const bool blink = static_cast<long long>(GetTimeSeconds() * 1.5) % 2 == 0;
        for (const Row& row : m_rows) {
            const int rowY = row.top + shift;
            // Rows wholly above the list are skipped, and the walk stops after the first row drawn
            // below it.
            if (rowY < Y() - h)
                continue;
            if (row.document < 0) {
                RenderFolderLabel(X() + 4, rowY, row.text, a - 8);
            } else {
                const Document& document = DocumentAt(row.document);
                SetTextColour(row.document == m_current ? kCurrentText : kOtherText);
                int px = X() + 18;
                if (document.IsModified()) {
                    // The "*" sits 2 pixels lower than the name, and the name moves past it by its
                    // width plus 3.
                    const int width = DrawTextSimple(font, static_cast<float>(px),
                                                     static_cast<float>(rowY + 2), "*");
                    px += width + 3;
                }
                if (document.HasChangedOnDisk()) {
                    if (blink)
                        DrawTextSimple(font, static_cast<float>(px), static_cast<float>(rowY), "!");
                    // The "!"'s width is added whether or not it is drawn, so the name does not
                    // move as it blinks.
                    px += GetTextWidth(font, "!") + 3;
                }
                DrawUtf8Text(font, static_cast<float>(px), static_cast<float>(rowY),
                             AnyTextToUtf8(row.text));
            }
            if (rowY > Y() + Height() + 4)
                break;
        }
    }
    if (barShown) {
        m_bar.Render();
        // The bar is drawn, then set back to the target's position.
        m_bar.SetPosition(Truncate(m_listTarget));
    }
}
