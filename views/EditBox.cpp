/*
 * A one-line UTF-8 entry box that its owner drives. Commands from the owner and typed characters
 * go through Type, InsertText, Delete and the word moves. Each command that edits is wrapped in
 * Edit, which records undo snapshots, while SetCursor keeps the caret on a character start and
 * restarts the blink. AdvanceBox handles the caret blink, the context menu, the mouse and the
 * sideways scroll each frame. RenderBox draws what that left. The history is a vector of up to
 * kHistorySize entries loaded and saved through the widget history under the owner-plus-box key,
 * and m_changed decides whether the present text is worth storing there.
 */
#include "views/EditBox.h"

#include "core/Application.h"
#include "core/Charset.h"
#include "core/Clock.h"
#include "core/CommandSender.h"
#include "core/RedrawAreas.h"
#include "core/StringHelpers.h"
#include "core/TextEncoding.h"
#include "core/WidgetHistory.h"
#include "document/DocumentServices.h"
#include "gui/GuiServices.h"
#include "gui/StatusBar.h"
#include "platform/ClipScope.h"
#include "platform/Drawing.h"
#include "platform/Font.h"
#include "platform/InputManager.h"
#include "platform/TextDrawing.h"

#include <algorithm>

namespace {

constexpr int kContextMenuKey = 93;
// Each blink phase, shown or hidden, lasts this many seconds.
constexpr double kBlinkSeconds = 0.5;
// The caret is kept this many pixels inside either edge.
constexpr int kScrollMargin = 40;

// One opener shared by every edit box, built on first use. It stays empty until
// SetContextMenuOpener installs one, and AdvanceBox tests it before calling.
EditBox::ContextMenuOpener& Opener() {
    static EditBox::ContextMenuOpener opener;
    return opener;
}

// The character at position, or NUL outside the text (as the end of a C string reads).
char CharAt(std::string_view text, int position) {
    // Word scans ask for position -1 or the length; both give NUL here instead of reading outside
    // the string.
    if (position < 0 || position >= static_cast<int>(text.size()))
        return '\0';
    return text[static_cast<size_t>(position)];
}

// The start of the character after the one at position.
int NextCharacter(std::string_view text, int position) {
    return NextCharacterStart(text, position, TextEncoding::Utf8);
}

// How many bytes of text fit in room bytes without cutting a character.
int FitLength(std::string_view text, int room) {
    if (room >= static_cast<int>(text.size()))
        return static_cast<int>(text.size());
    // A short room snaps back to a character start. With room 5 and a two-byte character on bytes
    // 4 and 5, only 4 bytes fit.
    return room <= 0 ? 0 : CharacterStart(text, room, TextEncoding::Utf8);
}

void ShowError(std::string_view text) {
    // Without a status bar the message is dropped.
    if (g_app.statusBar)
        g_app.statusBar->ShowError(text);
}

} // namespace

EditBox::EditBox(std::string_view name, Widget* owner)
    : Widget(name, owner, 100),
      m_historyKey((owner ? owner->Name() : std::string()) + std::string(name)) {
    LoadHistory();
    // A box starts with its newest history entry as its text, caret and anchor at the end so
    // nothing is selected.
    if (!m_history.empty())
        m_text = m_history.back();
    m_cursor = m_anchor = static_cast<int>(m_text.size());
}

void EditBox::SetContextMenuOpener(ContextMenuOpener opener) {
    Opener() = std::move(opener);
}

void EditBox::LoadHistory() {
    const WidgetHistory& store = GuiHistory();
    // Slots that are not text or are empty are skipped, so the vector holds only the entries
    // present, oldest first, in compacted order.
    for (int k = 0; k < kHistorySize; ++k) {
        // A line of digits alone is stored as a number and so is not read back as a line.
        const auto kind = store.GetKind(m_historyKey + std::to_string(k));
        if (kind != WidgetHistory::Kind::Text)
            continue;
        std::optional<std::string> entry = store.GetText(m_historyKey + std::to_string(k));
        if (!entry || entry->empty())
            continue;
        // Boxes of older runs kept 8-bit text.
        if (!IsValidUtf8(*entry))
            *entry = BytesToUtf8(*entry);
        m_history.push_back(std::move(*entry));
    }
    // Points at the newest entry, or -1 when the history is empty.
    m_historyPosition = static_cast<int>(m_history.size()) - 1;
}

void EditBox::SaveHistory() const {
    WidgetHistory& store = GuiHistory();
    // Only slots 0 to size−1 are written, slot k taking entry k.
    for (size_t k = 0; k < m_history.size(); ++k)
        store.SetText(m_historyKey + std::to_string(k), m_history[k]);
}

void EditBox::AddToHistory() {
    // Unedited text is never stored, so calling this repeatedly between edits adds nothing.
    if (!m_changed)
        return;
    m_changed = false;
    if (m_history.empty() || m_history.back() != m_text)
        m_history.push_back(m_text);
    // A push adds at most one entry, so dropping the single oldest keeps the count at
    // kHistorySize.
    if (static_cast<int>(m_history.size()) > kHistorySize)
        m_history.erase(m_history.begin());
    m_historyPosition = static_cast<int>(m_history.size()) - 1;
    SaveHistory();
}

void EditBox::Clear() {
    m_text.clear();
    m_changed = false;
    m_cursor = m_anchor = m_scroll = 0;
    // One past the newest, so the next HistoryPrev lands on the newest entry: with 3 entries the
    // position becomes 3, and HistoryPrev's decrement gives 2.
    m_historyPosition = static_cast<int>(m_history.size());
    RequestRedraw();
}

void EditBox::SetText(std::string_view text) {
    // The first call keeps the old text if it was edited; the second, after m_changed is set,
    // stores the new text at once.
    AddToHistory();
    m_undo.clear();
    m_redo.clear();
    m_lastEdit = EditKind::Other;
    // The preset is cut at kMaxLength without splitting a character.
    m_text.assign(text.substr(0, static_cast<size_t>(FitLength(text, kMaxLength))));
    m_changed = true;
    // Anchor 0 and caret at the end select the whole new text.
    m_anchor = 0;
    m_cursor = static_cast<int>(m_text.size());
    AddToHistory();
}

std::string_view EditBox::Selection() const {
    // Works whichever way the selection was made, caret before or after the anchor.
    const int start = std::min(m_cursor, m_anchor);
    const int end = std::max(m_cursor, m_anchor);
    return std::string_view(m_text).substr(static_cast<size_t>(start),
                                           static_cast<size_t>(end - start));
}

void EditBox::SetCursor(int position, bool extend) {
    // Never inside a character.
    m_cursor = CharacterStart(m_text, std::clamp(position, 0, static_cast<int>(m_text.size())),
                              TextEncoding::Utf8);
    if (!extend)
        m_anchor = m_cursor;
    // The caret shows again at the next advance, so it never blinks away while it moves.
    m_caretBlinkTime = 0.0;
    m_caretShown = false;
    RequestRedraw();
}

template <typename Change> void EditBox::Edit(EditKind kind, Change&& change) {
    // The state before the change is kept whole, selection included, so undo puts the selection
    // back too.
    Snapshot before{m_text, m_cursor, m_anchor};
    change();
    // A change that altered nothing adds no step and leaves the running edit kind as it was.
    if (m_text == before.text)
        return;
    // A run goes on only for the same kind of typing or erasing, started where the last edit left
    // the caret, with nothing selected. Typing "a" then "b" into an empty box stores one snapshot
    // "" and sets m_lastEditEnd to 1; the second character starts at 1, adds no step, and one undo
    // empties the box.
    const bool continues = kind != EditKind::Other && kind == m_lastEdit &&
                           before.cursor == m_lastEditEnd && before.cursor == before.anchor;
    if (!continues) {
        m_undo.push_back(std::move(before));
        // Beyond kMaxUndoSteps the oldest step is dropped.
        if (static_cast<int>(m_undo.size()) > kMaxUndoSteps)
            m_undo.erase(m_undo.begin());
    }
    // Any new edit makes the redo steps meaningless.
    m_redo.clear();
    m_lastEdit = kind;
    m_lastEditEnd = m_cursor;
}

// Moves the newest step of from back into the box, keeping the box's present state in to.
void EditBox::Restore(std::vector<Snapshot>& from, std::vector<Snapshot>& to) {
    // Undo and redo break any run, so the next typed character starts a new step.
    m_lastEdit = EditKind::Other;
    if (from.empty())
        return;
    // The present state goes onto the other stack, so redo can return to it after an undo and undo
    // after a redo.
    to.push_back({m_text, m_cursor, m_anchor});
    Snapshot step = std::move(from.back());
    from.pop_back();
    m_text = std::move(step.text);
    m_changed = true;
    // Setting the anchor and then moving the caret with extend keeps the snapshot's selection.
    m_anchor = step.anchor;
    SetCursor(step.cursor, true);
}

void EditBox::WordLeft(bool extend) {
    if (m_cursor == 0)
        return;
    // The scan compares against the character just before the caret.
    const char reference = CharAt(m_text, m_cursor - 1);
    // Each step backs up one byte and SetCursor snaps it to that character's start, so the loop
    // moves by whole characters until IsWordBoundary reports a boundary before the caret.
    do
        SetCursor(m_cursor - 1, extend);
    while (!IsWordBoundary(m_text, m_cursor - 1, reference));
    // When the scan began on white space it ends there; otherwise the white space before the word
    // is taken too.
    if (IsWhiteSpace(reference))
        return;
    // Never reads before the first byte: a text that starts with white space stops at 0.
    while (m_cursor > 0 && IsWhiteSpace(CharAt(m_text, m_cursor - 1)))
        SetCursor(m_cursor - 1, extend);
}

void EditBox::WordRight(bool extend) {
    const int length = static_cast<int>(m_text.size());
    if (m_cursor >= length)
        return;
    // The reference for this scan is the byte one past the caret.
    const char reference = CharAt(m_text, m_cursor + 1);
    do
        SetCursor(NextCharacter(m_text, m_cursor), extend);
    while (m_cursor < length && !IsWordBoundary(m_text, m_cursor - 1, reference));
    if (IsWhiteSpace(reference))
        return;
    // After a word, the white space that follows is crossed, byte by byte.
    while (m_cursor < length && IsWhiteSpace(CharAt(m_text, m_cursor + 1)))
        SetCursor(m_cursor + 1, extend);
}

void EditBox::DeleteSelection() {
    const int start = std::min(m_cursor, m_anchor);
    const int end = std::max(m_cursor, m_anchor);
    m_text.erase(static_cast<size_t>(start), static_cast<size_t>(end - start));
    // The selection collapses to its start.
    SetCursor(start, false);
}

void EditBox::Delete() {
    // Marked changed even when nothing is erased, so Enter or a history step afterwards still
    // stores the text.
    m_changed = true;
    if (HasSelection()) {
        DeleteSelection();
        return;
    }
    // Without a selection it erases the whole character at the caret; at the end of the text
    // nothing goes.
    if (m_cursor < static_cast<int>(m_text.size()))
        m_text.erase(static_cast<size_t>(m_cursor),
                     static_cast<size_t>(NextCharacter(m_text, m_cursor) - m_cursor));
    // Re-placing the caret clears any anchor and restarts the blink.
    SetCursor(m_cursor, false);
}

void EditBox::InsertText(std::string_view text) {
    // Room can be zero or negative; FitLength then inserts nothing. With 4094 bytes present,
    // inserting "abc" gives room 2, inserts "ab" and shows the error.
    const int room = kMaxLength - static_cast<int>(m_text.size());
    const int length = FitLength(text, room);
    // Inserts at the caret and leaves any selection in place; callers delete it first.
    m_text.insert(static_cast<size_t>(m_cursor), text.substr(0, static_cast<size_t>(length)));
    m_cursor += length;
    if (length < static_cast<int>(text.size()))
        ShowError("Edit box truncated (Max 4096 chars");
    SetCursor(m_cursor, false);
}

void EditBox::Type(std::string_view character) {
    // A character of several bytes is always text.
    const char c = character.size() == 1 ? character[0] : 'x';
    switch (c) {
    case kKeyBackspace:
        m_changed = true;
        // Erasing a selection is kind Other, so it never joins a run of Backspaces.
        Edit(HasSelection() ? EditKind::Other : EditKind::Erasing, [this] {
            if (HasSelection()) {
                DeleteSelection();
            } else if (m_cursor > 0) {
                // Backspace removes the whole character before the caret, however many bytes it
                // has.
                const int start = PreviousCharacterStart(m_text, m_cursor, TextEncoding::Utf8);
                m_text.erase(static_cast<size_t>(start), static_cast<size_t>(m_cursor - start));
                SetCursor(start, false);
            }
        });
        return;
    case kKeyTab:
    // Tab and Delete are not inserted as text; Delete works through the "delete" command.
    case kKeyDelete:
    case kKeyEscape: // Escape closes the owner through its shortcut; it is never text.
        return;
    case kKeyEnter:
        // Forcing m_changed makes Enter store the present text even when it was not edited;
        // AddToHistory still skips a copy of the newest entry.
        m_changed = true;
        AddToHistory();
        if (Parent())
            CommandSender::SendCommandAndFree("EditBox", Parent()->Name(), "EditBoxReturn");
        return;
    default:
        m_changed = true;
        // Typing over a selection is kind Other, so replacing a selection is always its own undo
        // step.
        Edit(HasSelection() ? EditKind::Other : EditKind::Typing, [this, character] {
            if (HasSelection())
                DeleteSelection();
            InsertText(character);
        });
        return;
    }
}

void EditBox::Copy() const {
    // Without a selection the clipboard is left as it was.
    if (HasSelection())
        GetDocumentServices().PutClipboardUtf8(Selection());
}

CommandResult EditBox::ReceiveCommand(std::string_view, std::string_view command,
                                      CommandArgs arguments) {
    if (StartsWithNoCase(command, "cursor")) {
        // Case does not matter for the prefix; the six letters of "cursor" are cut off and the
        // rest names the movement.
        const std::string_view movement = command.substr(6);
        const bool extend = GetArgFlag(arguments, "select");
        // Any caret move ends a run of typing, so typing after it is a new undo step.
        m_lastEdit = EditKind::Other;
        if (EqualsNoCase(movement, "left"))
            SetCursor(PreviousCharacterStart(m_text, m_cursor, TextEncoding::Utf8), extend);
        else if (EqualsNoCase(movement, "right"))
            SetCursor(NextCharacter(m_text, m_cursor), extend);
        else if (EqualsNoCase(movement, "wordleft"))
            WordLeft(extend);
        else if (EqualsNoCase(movement, "wordright"))
            WordRight(extend);
        else if (EqualsNoCase(movement, "home"))
            SetCursor(0, extend);
        else if (EqualsNoCase(movement, "end"))
            SetCursor(static_cast<int>(m_text.size()), extend);
        else
            return CommandResult::Null();
        return CommandResult::Nothing();
    }

    if (EqualsNoCase(command, "cut")) {
        // Cut does nothing without a selection, so it never empties the clipboard.
        if (HasSelection()) {
            Copy();
            Edit(EditKind::Other, [this] { Delete(); });
        }
    } else if (EqualsNoCase(command, "copy")) {
        Copy();
    } else if (EqualsNoCase(command, "insert_text")) {
        // Only the first typed character of the argument is used; going through Type means a
        // control character acts as that key.
        if (const std::optional<char32_t> typed =
                FirstTypedCharacter(arguments.value_or(std::string_view()))) {
            std::string character;
            AppendUtf8(character, *typed);
            Type(character);
        }
    } else if (EqualsNoCase(command, "paste")) {
        // Deleting the selection and inserting the clipboard make one undo step; with no clipboard
        // text only the selection goes.
        Edit(EditKind::Other, [this] {
            if (HasSelection())
                Delete();
            if (const std::optional<std::string> clip = GetDocumentServices().GetClipboardUtf8()) {
                m_changed = true;
                InsertText(*clip);
            }
        });
    } else if (EqualsNoCase(command, "delete")) {
        Edit(EditKind::Other, [this] { Delete(); });
    } else if (EqualsNoCase(command, "DeleteNextWord")) {
        Edit(EditKind::Other, [this] {
            // WordRight extends the selection from the caret, then Delete removes that span.
            WordRight(true);
            Delete();
        });
    } else if (EqualsNoCase(command, "DeletePrevWord")) {
        Edit(EditKind::Other, [this] {
            WordLeft(true);
            Delete();
        });
    } else if (EqualsNoCase(command, "undo")) {
        Restore(m_undo, m_redo);
    } else if (EqualsNoCase(command, "redo")) {
        Restore(m_redo, m_undo);
    } else if (EqualsNoCase(command, "selectAll")) {
        m_anchor = 0;
        SetCursor(static_cast<int>(m_text.size()), true);
    } else if (EqualsNoCase(command, "HistoryPrev")) {
        // The edited text is stored first so stepping through history does not lose it, and this
        // resets the position to the newest entry.
        AddToHistory();
        if (m_historyPosition > 0) {
            // Recalling an entry goes through Edit, so undo brings back the text that was there.
            Edit(EditKind::Other, [this] {
                m_text = m_history[static_cast<size_t>(--m_historyPosition)];
                SetCursor(static_cast<int>(m_text.size()), false);
            });
        }
    } else if (EqualsNoCase(command, "HistoryNext")) {
        AddToHistory();
        if (m_historyPosition < static_cast<int>(m_history.size()) - 1) {
            Edit(EditKind::Other, [this] {
                m_text = m_history[static_cast<size_t>(++m_historyPosition)];
                SetCursor(static_cast<int>(m_text.size()), false);
            });
        }
    }
    return CommandResult::Nothing();
}

bool EditBox::OwnerFocused() const {
    const Widget* focused = Gui().FocusedWidget();
    // The owner takes the keys for the box, so its focus counts as the box's.
    return focused && (focused == this || focused == Parent());
}

int EditBox::WidthOf(int count) const {
    // Without a font every width is 0; count is a byte count of the text's start.
    if (!g_app.propFont || count <= 0)
        return 0;
    return GetUtf8TextWidth(*g_app.propFont, m_text, count);
}

int EditBox::PositionAt(int mouseX) const {
    // Distance from the text's start in pixels, with the scroll added back so it measures from the
    // unscrolled start.
    const int distance = mouseX - X() - 8 + m_scroll;
    const int length = static_cast<int>(m_text.size());
    // A linear scan over character starts; the first whose prefix is already wider than the
    // distance is returned.
    for (int k = 0; k < length; k = NextCharacter(m_text, k))
        if (WidthOf(k) > distance)
            return k;
    return length;
}

void EditBox::SelectWordAt(int position) {
    SetCursor(position, false);
    int start = m_cursor;
    if (start > 0) {
        const char reference = CharAt(m_text, start - 1);
        do
            --start;
        while (!IsWordBoundary(m_text, start - 1, reference));
    }
    SetCursor(start, false);
    int end = start;
    const int length = static_cast<int>(m_text.size());
    if (end < length) {
        // The end scan compares with the character after the word's first, so a word of one
        // character selects nothing.
        const char reference = CharAt(m_text, end + 1);
        while (!IsWordBoundary(m_text, end, reference)) {
            if (++end >= length)
                break;
        }
    }
    SetCursor(end, true);
    // Holds the selection until the button is released, so the press still held after a double
    // click does not drag it away.
    m_doubleClickLock = true;
}

void EditBox::AdvanceBox() {
    // Without an input manager there is nothing to read, so the box neither blinks nor scrolls.
    if (!g_inputManager)
        return;
    const InputManager& input = *g_inputManager;
    const bool typed = !input.TypedCharacters().empty();

    if (OwnerFocused()) {
        const bool rightReleased = IsMouseOver() && input.Button(MouseButton::Right).cameUp;
        // A right-button release over the box opens the menu at the mouse, the menu key opens it
        // near the bottom centre of the box.
        if ((rightReleased || g_keyReleased[kContextMenuKey]) && Opener()) {
            if (rightReleased)
                Opener()(*this, input.MouseX(), input.MouseY());
            else
                Opener()(*this, X() + Width() / 2, Y() + Height() - 2);
        }
        const double now = GetTimeSeconds();
        if (typed) {
            m_caretBlinkTime = 0.0;
            m_caretShown = false;
            // Typing keeps the caret shown and saves the live text under the bare key, without a
            // digit, so it is apart from the numbered history slots.
            GuiHistory().SetText(m_historyKey, m_text);
        } else if (now >= m_caretBlinkTime) {
            m_caretShown = !m_caretShown;
            m_caretBlinkTime = now + kBlinkSeconds;
            // Only the box changes: a quiet editor redraws just its rectangle.
            RequestRedrawArea(X(), Y(), Width(), Height());
        }
    }

    // m_dragging keeps a drag going when the mouse leaves the box.
    if (IsMouseOver() || m_dragging) {
        GuiServices& gui = Gui();
        if (!gui.IsCursorLocked())
            gui.RequestCursor(PointerShape::IBeam);
        const ButtonState& left = input.Button(MouseButton::Left);
        if (!m_doubleClickLock) {
            if (input.LeftDoubleClick()) {
                SelectWordAt(PositionAt(input.MouseX()));
            } else if (left.wentDown) {
                m_lastEdit = EditKind::Other;
                SetCursor(PositionAt(input.MouseX()), g_keyHeld[kKeyShift] != 0);
                m_dragging = true;
            } else if (left.held) {
                SetCursor(PositionAt(input.MouseX()), true);
            }
        }
    }
    // Releasing the left button ends both the drag and the double-click hold, wherever the mouse
    // is.
    if (!input.Button(MouseButton::Left).held) {
        m_doubleClickLock = false;
        m_dragging = false;
    }

    // Keep the caret inside the box with a margin on either side; never scrolled left of 0.
    const int caretX = X() - m_scroll + 3 + WidthOf(m_cursor);
    // With X 0, width 200, scroll 0 and a caret prefix 180 wide, caretX is 183; 200 − 183 = 17 is
    // under the margin, so the scroll grows by 23.
    if (caretX - X() < kScrollMargin)
        m_scroll -= kScrollMargin - (caretX - X());
    else if (X() + Width() - caretX < kScrollMargin)
        m_scroll += kScrollMargin - (X() + Width() - caretX);
    // A scroll left of 0 could open a gap before the text, so it is held at 0.
    m_scroll = std::max(m_scroll, 0);
}

void EditBox::RenderBox(bool active) {
    // Without a font nothing is drawn.
    if (!g_app.propFont)
        return;
    Font& font = *g_app.propFont;
    const GuiServices& gui = Gui();
    // With no input manager the window counts as focused.
    const bool windowFocused = !g_inputManager || g_inputManager->IsActive();
    const bool focused = active && windowFocused && OwnerFocused();
    const Colour& textColour =
        gui.GetColour(focused ? GuiColour::TextNormal : GuiColour::FrameShade1);
    const Colour& border = gui.GetColour(focused ? GuiColour::FrameShade0 : GuiColour::FrameShade2);
    const int height = font.Height();

    const ClipRect& outer = GetSurface().GetClip();
    const int left = std::max(X(), outer.x);
    const int top = std::max(Y(), outer.y);
    const int right = std::min(X() + Width(), outer.x + outer.width);
    const int bottom = std::min(Y() + Height(), outer.y + outer.height);
    // Drawing is clipped to the box intersected with the surface's present clip; an empty
    // intersection gives a zero-sized clip.
    const ClipScope clip(left, top, std::max(0, right - left), std::max(0, bottom - top));

    // The selection shows only while focused, clamped to the box's inside so a scrolled span does
    // not spill over the edges.
    if (focused && HasSelection()) {
        const int start = std::min(m_cursor, m_anchor);
        const int end = std::max(m_cursor, m_anchor);
        auto clampX = [this](int x) { return std::clamp(x, X() + 3, X() + Width()); };
        const int from = clampX(X() - m_scroll + 3 + WidthOf(start));
        const int to = clampX(X() - m_scroll + 3 + WidthOf(end));
        FillBox(from, Y() + 3, to - from + 1, height - 1, gui.GetColour(GuiColour::Selection));
    }
    SetTextColour(textColour);
    DrawUtf8Text(font, static_cast<float>(X() - m_scroll + 4), static_cast<float>(Y() + 2), m_text);
    // The caret is drawn only in the shown half of its blink.
    if (focused && m_caretShown) {
        const int caretX = X() - m_scroll + 3 + WidthOf(m_cursor);
        FillBox(caretX, Y() + 2, 2, height, gui.GetColour(GuiColour::TextNormal));
    }
    // Only the left and bottom edges are drawn as a border.
    DrawVLine(X(), Y() + 1, Height() - 2, border);
    DrawHLine(X(), Y() + Height() - 1, Width(), border);
}
