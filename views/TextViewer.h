#pragma once

#include "gui/HScrollBar.h"
#include "gui/VScrollBar.h"
#include "gui/Widget.h"
#include "views/DocLinePainter.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Menu;
class MenuBar;

// A read-only list of text lines in the main fixed-pitch font: a caret, a selection, copying to
// the clipboard (lines joined with CR LF), keyboard and mouse navigation, smooth scrolling
// towards targets, both scroll bars and a context menu with "Copy" shown by the menu bar. The
// results of a search in files and the Python console's output are both shown by one.
//
// The lines hold UTF-8 text. Each character takes one cell of the fixed-pitch grid, or two for an
// East Asian wide character, and a tab reaches the next multiple of the tab size; a byte that is
// not part of a valid UTF-8 sequence is a character of its own, shown as the same box the document
// view shows. The caret, selections, word moves and the mouse go over whole characters, and a copy
// puts the selected bytes on the clipboard as UTF-8. Whoever writes into a viewer converts to
// UTF-8 first.
//
// Cursor and anchor are byte offsets into their line, always at the start of a character and
// kept within the line, so a click beside a short line, a drag and a copy never reach past the
// line's end nor into a character. Only the lines on screen are drawn, and of those only the
// cells inside the widget; a line of ASCII is drawn in runs, not character by character.
//
// TextViewer is spread over TextViewer.cpp (lines, cursor, commands, Advance) and
// TextViewerRender.cpp (drawing).
class TextViewer : public Widget {
public:
    struct Options {
        // Horizontal position, target, bar and "HScroll"; without, lines start at the left edge.
        bool horizontalScrolling = true;
        // The current line's highlight and the caret.
        bool showCurrentLine = true;
        // Pixels at the bottom kept free for an owner's box (the console's input line).
        int bottomReserve = 0;
        int tabSize = 8;
        std::string contextMenuTitle;
        // The profiler's section for Advance and Render (a literal: the profiler keeps it).
        const char* profileSection = "TextViewer";
    };

    // The horizontal bar reaches this many cells of the widest line at most.
    static constexpr int kMaxDrawnChars = 4096;
    static constexpr int kContextMenuKey = 93;
    // Presses in this many bottom rows of the text pass through (the horizontal bar's edge).
    static constexpr int kDeadBottomRows = 10;

    TextViewer(std::string_view name, Widget* parent, Options options);
    ~TextViewer() override;

    int LineCount() const { return static_cast<int>(m_lines.size()); }
    const std::string& Line(int index) const { return m_lines[static_cast<size_t>(index)]; }

    int CursorColumn() const { return m_cursorColumn; }
    int CursorLine() const { return m_cursorLine; }
    int AnchorColumn() const { return m_anchorColumn; }
    int AnchorLine() const { return m_anchorLine; }
    bool IsSelecting() const { return m_selecting; }
    // A selection exists while selecting with the anchor away from the cursor.
    bool HasSelection() const;
    // The selected text (UTF-8), lines joined with CR LF; empty without a selection.
    std::string SelectedText() const;

    // Clamps the line and the column into the text (a column inside a character goes to the
    // character's start); extend starts (or keeps) a selection from the old cursor. The caret is
    // shown and the cursor scrolled into view.
    void SetCursor(int column, int line, bool extend);

    // Scrolling, in pixels.
    double HorizontalPosition() const { return m_hPosition; }
    double VerticalPosition() const { return m_vPosition; }
    double HorizontalTarget() const { return m_hTarget; }
    double VerticalTarget() const { return m_vTarget; }
    void SetVerticalTarget(double target) { m_vTarget = target; }
    int WidestLine() const { return m_widestLine; }
    int TextWidth() const { return m_textWidth; }
    bool HorizontalBarNeeded() const;
    const ScrollBar& HorizontalBar() const { return m_hBar; }
    const ScrollBar& VerticalBar() const { return m_vBar; }
    bool IsCaretShown() const { return m_caretShown; }
    int TabSize() const { return m_options.tabSize; }
    const Menu* ContextMenu() const { return m_menu.get(); }

    // The text cell, taken from the main font when the viewer is made.
    int CharWidth() const { return m_charWidth; }
    int LineHeight() const { return m_lineHeight; }
    void SetCellSize(int charWidth, int lineHeight);

    // "Cursor" + Up, Down, Left, Right, WordLeft, WordRight, Home, End, Top, Bottom ("select"
    // extends), "Copy", "PageDown", "PageUp", "HScroll", "VScroll", "VScrollLine", "SelectAll";
    // each answers "nothing". An unknown cursor word, and anything else, is null.
    CommandResult ReceiveCommand(std::string_view sender, std::string_view command,
                                 CommandArgs arguments) override;
    void SetRect(int x, int y, int width, int height) override;
    void Advance() override;
    void Render() override;

protected:
    // The lines as stored; never empty.
    std::vector<std::string>& Lines() { return m_lines; }
    // Back to one empty line, no selection, the cursor and the view at the top.
    void ResetLines();
    // A double click on a row of the text.
    virtual void OnDoubleClick(int) {}
    // The height of the text area (the widget less the bottom reserve).
    int ViewHeight() const { return Height() - m_options.bottomReserve; }
    // The pixel x of a byte column in a line (its cells, tabs expanded) from the text's left edge.
    int PixelOffset(int line, int column) const;
    // The cells before a byte column of a line, tabs expanded.
    int CellsBefore(int line, int column) const;

private:
    bool MoveCursor(std::string_view movement, bool extend);
    void WordLeft(bool extend);
    void WordRight(bool extend);
    void PageMove(int direction, bool extend);
    void ScrollIntoView();
    void Copy() const;

    // Mouse place: the row (clamped to the lines) and the column (clamped to the row).
    struct MousePlace {
        int row = 0;
        int column = 0;
    };
    MousePlace PlaceMouse() const;
    // The start of the character whose cells hold the visual column, or the line's length.
    int IndexAtVisualColumn(int line, int visualColumn) const;
    // The column nearest a place given in half cells: the start of the first character whose
    // middle lies beyond it, or the line's length.
    int IndexNearHalfCell(int line, int halfCells) const;
    // The column of another line at the same cell as the cursor (Up, Down, Page keys).
    int ColumnBelowCursor(int line) const;
    bool IsMouseOverBar() const;
    bool IsMouseOverText() const;
    void AdvancePointer();
    void AdvanceContextMenu();
    void AdvanceMouse();
    void ScrollSmoothly();
    void MeasureWidestLine();
    void LayOutBars();

    // Render steps (TextViewerRender.cpp).
    void RenderCurrentLine() const;
    void RenderSelection() const;
    void RenderText();
    void RenderCaret() const;
    void RenderBars();
    int FirstVisibleLine() const;
    int VisibleLineCount() const;
    int TextLeft() const;
    int LineTop(int line) const;

    Options m_options;
    std::vector<std::string> m_lines{std::string()};
    int m_cursorColumn = 0;
    int m_cursorLine = 0;
    bool m_selecting = false;
    int m_anchorColumn = 0;
    int m_anchorLine = 0;
    bool m_caretShown = true;
    double m_caretBlinkTime = 0.0;
    double m_hPosition = 0.0;
    double m_hTarget = 0.0;
    double m_vPosition = 0.0;
    double m_vTarget = 0.0;
    int m_widestLine = 0;
    int m_lineHeight = 16;
    int m_charWidth = 8;
    int m_textWidth = 0;
    HScrollBar m_hBar;
    VScrollBar m_vBar;
    DocLinePainter m_painter;
    MenuBar* m_menuBar = nullptr;
    std::unique_ptr<Menu> m_menu;
};
