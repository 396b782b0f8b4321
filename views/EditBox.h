#pragma once

#include "gui/Widget.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The one-line text entry of the command line (and later the find bar, the console's input and the
// settings view's value): at most 4096 bytes with a caret and a selection, drawn in the interface
// font and scrolled sideways to keep the caret in view, with mouse placement, double-click word
// selection, the clipboard, undo and redo of its edits, and the last ten entered lines kept in the
// widget history under "<owner name><box name>0".."9" so they survive restarts.
//
// An edit box belongs to its owner (its parent), which calls AdvanceBox and RenderBox from its own
// Advance and Render and hands it the commands it does not answer itself; the tree never advances
// or draws it. Enter sends "EditBoxReturn" from "EditBox" to the owner.
//
// The text is UTF-8, as typed (any script) and as the clipboard carries it; the caret, the
// selection, Backspace and Delete go by whole characters, and the 4096-byte limit never cuts one.
// A history entry from an older run that is not UTF-8 is read as 8-bit text. Whoever uses the
// text converts it for an 8-bit document (the find bar does). Nothing typed is ever read as a
// format or an escape.
class EditBox : public Widget {
public:
    static constexpr int kMaxLength = 4096;
    static constexpr int kHistorySize = 10;

    EditBox(std::string_view name, Widget* owner);

    // Presets the text (the initial text of a prompt): stores the old text in the history when it
    // was edited, replaces it, selects it all and stores the new one at once. The undo steps of
    // the old text are forgotten.
    void SetText(std::string_view text);
    // Empties the text without adding anything to the history (an input line whose text has
    // just been entered, or one that starts empty).
    void Clear();
    // Appends the text to the history when it was edited since it last went there, unless the
    // newest entry is the same; the oldest goes beyond ten. Saved to the widget history.
    void AddToHistory();

    const std::string& Text() const { return m_text; }
    int Cursor() const { return m_cursor; }
    int Anchor() const { return m_anchor; }
    bool HasSelection() const { return m_cursor != m_anchor; }
    std::string_view Selection() const;
    int Scroll() const { return m_scroll; }
    const std::vector<std::string>& History() const { return m_history; }
    int HistoryPosition() const { return m_historyPosition; }
    bool IsCaretShown() const { return m_caretShown; }
    // The history key: the owner's name followed by the box's ("CommandLineEditBox").
    const std::string& HistoryKey() const { return m_historyKey; }

    // "cursor..." moves (select=true extends), "cut", "copy", "insert_text", "paste", "delete",
    // "DeleteNextWord", "DeletePrevWord", "selectAll", "HistoryPrev", "HistoryNext", "undo",
    // "redo". Everything answers "nothing" except an unknown "cursor" word (null). Characters typed
    // one after another (or erased one after another with Backspace) undo as one step.
    CommandResult ReceiveCommand(std::string_view sender, std::string_view command,
                                 CommandArgs arguments) override;

    // The tree does neither; the owner calls the two below.
    void Advance() override {}
    void Render() override {}

    // Caret blink, the context menu and the mouse. Reads the frame's input snapshot.
    void AdvanceBox();
    // Draws the text, the selection and the caret; active says the owner types into this box.
    // Keeps the caret in view, so the scroll may change here as the text is measured.
    void RenderBox(bool active);

    // The first k with width(k) beyond the mouse's distance from the text's start, or the length.
    int PositionAt(int mouseX) const;

    // Opens the Cut / Copy / Paste menu of a box at a surface position. Installed by whoever owns
    // the menus; until then the right button and the menu key do nothing.
    using ContextMenuOpener = std::function<void(EditBox& box, int x, int y)>;
    static void SetContextMenuOpener(ContextMenuOpener opener);

    static constexpr int kMaxUndoSteps = 100;

private:
    // What an edit was, for joining a run of typed or erased characters into one undo step.
    enum class EditKind { Other, Typing, Erasing };
    struct Snapshot {
        std::string text;
        int cursor = 0;
        int anchor = 0;
    };
    // Runs change; when it changed the text, the text before it becomes an undo step (or joins the
    // step of the run it continues) and the redo steps are dropped.
    template <typename Change> void Edit(EditKind kind, Change&& change);
    void Restore(std::vector<Snapshot>& from, std::vector<Snapshot>& to);

    void SetCursor(int position, bool extend);
    // One typed character, given as its UTF-8 bytes (a control character as its one byte).
    void Type(std::string_view character);
    void InsertText(std::string_view text);
    void Delete();
    void DeleteSelection();
    void WordLeft(bool extend);
    void WordRight(bool extend);
    void Copy() const;
    void SaveHistory() const;
    void LoadHistory();
    bool OwnerFocused() const;
    int WidthOf(int count) const;
    void SelectWordAt(int position);

    double m_caretBlinkTime = 0.0;
    bool m_caretShown = false;
    std::string m_text;
    bool m_changed = false;
    std::string m_historyKey;
    int m_cursor = 0;
    int m_anchor = 0;
    int m_scroll = 0;
    bool m_dragging = false;
    std::vector<std::string> m_history;
    int m_historyPosition = -1;
    bool m_doubleClickLock = false;
    std::vector<Snapshot> m_undo;
    std::vector<Snapshot> m_redo;
    EditKind m_lastEdit = EditKind::Other;
    int m_lastEditEnd = -1; // the caret after the last edit, where a run of typing goes on
};
