#pragma once

#include "document/DocumentCommands.h"
#include "document/DocumentEditing.h"
#include "document/DocumentSelection.h"
#include "gui/HScrollBar.h"
#include "gui/Icon.h"
#include "gui/VScrollBar.h"
#include "gui/Widget.h"
#include "views/DocLinePainter.h"

#include <optional>

#include <memory>
#include <string>
#include <vector>

class Document;

// The widget that shows one document and edits it with the mouse and the commands keys become:
// text with syntax colours, the selection (also rectangular), the blinking caret, the current
// line, matching braces, gutter marks, a close gadget and both scroll bars. It scrolls smoothly
// towards targets, keeps the caret in view with a margin that widens while the caret keeps
// moving, and hands every command it does not answer itself to its document's command set.
//
// The view owns its document: it is made with the view and goes with it. Every view is named
// "DocView".
//
// DocView is spread over DocView.cpp (commands, Advance, mouse, scrolling), DocViewRender.cpp
// (drawing) and DocViewRedraw.cpp (the rows a key frame changed).
class DocView : public Widget {
public:
    explicit DocView(Widget* parent);
    ~DocView() override;

    static constexpr int kGutterWidth = 15;
    // Both scroll bars are as thick as the vertical one is wide.
    static constexpr int kBarThickness = 15;
    static constexpr int kCloseGadgetSize = 16;
    // The bottom rows of the view that clicks pass through (the horizontal bar's edge).
    static constexpr int kDeadBottomRows = 5;
    static constexpr double kMinScrollMargin = 0.035;
    static constexpr double kMaxScrollMargin = 0.4;

    // The view that shows a document, or null.
    static DocView* ViewOf(const Document& document);

    Document& GetDocument() { return *m_document; }
    const Document& GetDocument() const { return *m_document; }

    bool HasFocus() const override;
    CommandResult ReceiveCommand(std::string_view sender, std::string_view command,
                                 CommandArgs arguments) override;
    void SetRect(int x, int y, int width, int height) override;
    void Advance() override;
    void Render() override;

    // Scrolling, in pixels: the offsets drawn and the targets they approach. The margin is the
    // fraction of the visible lines kept between the caret and the edge it moves towards.
    double HorizontalOffset() const { return m_hOffset; }
    double VerticalOffset() const { return m_vOffset; }
    double HorizontalTarget() const { return m_hTarget; }
    double VerticalTarget() const { return m_vTarget; }
    void SetOffsets(double horizontal, double vertical);
    void SetTargets(double horizontal, double vertical);
    double ScrollMargin() const { return m_scrollMargin; }
    void SetScrollMargin(double margin) { m_scrollMargin = margin; }

    // The text cell; taken from the main font when the view is made.
    int CharWidth() const { return m_charWidth; }
    int LineHeight() const { return m_lineHeight; }
    void SetCellSize(int charWidth, int lineHeight);

    int GutterWidth() const { return kGutterWidth; }
    int TextWidth() const { return m_textWidth; }
    int WidestLine() const { return m_widestLine; }
    bool HorizontalBarNeeded() const;
    // The lines that fit above the horizontal bar (a fraction for a partly shown line).
    double VisibleLines() const;
    bool IsCaretShown() const { return m_caretShown; }
    const ScrollBar& HorizontalBar() const { return m_hBar; }
    const ScrollBar& VerticalBar() const { return m_vBar; }
    const Icon& CloseGadget() const { return m_closeGadget; }
    bool ColumnModeByAlt() const { return m_columnModeByAlt; }

    // The tab size of the document's language.
    int TabSize() const;

    // Frames caused by keys are drawn only where they changed the view: the rows of the lines an
    // edit touched and of the caret, selection ends and brace marks before and after, and the
    // horizontal bar when only its length changed. Anything that moves or recolours many rows
    // (a scroll, a line added or removed, a comment opened, a focus or setting change) makes the
    // frame whole. At most this many rows are drawn apart; more make the frame whole.
    static constexpr int kMaxChangedRows = 8;

private:
    // What the view looked like at the end of a frame's Advance, as far as keys can change it.
    struct Picture {
        // Any difference in these redraws the whole view.
        struct Whole {
            int x = 0, y = 0, width = 0, height = 0;
            double hOffset = 0, vOffset = 0, hTarget = 0, vTarget = 0;
            int charWidth = 0, lineHeight = 0, lineCount = 0, tabSize = 0;
            bool hBarNeeded = false, focused = false, looksFocused = false, active = false;
            bool columnMode = false, columnCaret = false, showStars = false, modified = false;
            int displayTabs = 0;
            bool showTrailingSpace = false;
            std::string language;
            int encoding = 0;
            int firstLine = 0, lastLine = 0;
            std::vector<int> markLines; // bookmarks, breakpoints, program counter in view
            bool operator==(const Whole&) const = default;
        };
        Whole whole;
        int widestLine = 0;
        // One hash a line drawn (firstLine..lastLine); a line too long to hash counts as changed.
        std::vector<size_t> lineHashes;
        // The colour state at the start of each line drawn and after the last one.
        std::vector<HighlightState> lineStates;
        bool caretShown = false;
        int caretX = 0, caretY = 0;
        bool selecting = false;
        TextPosition selectionStart, selectionEnd;
        int braceLines[2] = {-1, -1};
        long long frame = -1;
    };

    // The picture as the view shows it after this frame's Advance.
    Picture TakePicture() const;
    // In a key frame with the focus: claims the rows that changed since the previous frame's
    // picture, or claims nothing (the frame is then drawn whole). Keeps the new picture.
    void ClaimChangedRows();
    // The lines whose rows differ between two pictures, or nullopt when the whole view must be
    // drawn.
    std::optional<std::vector<int>> ChangedLines(const Picture& before, const Picture& after) const;
    // Whether the colour state after the changed lines is the one the line below them started
    // with, so that the lines below keep their colours.
    // Asks for a whole frame, except in a key frame (whose changed rows are claimed instead).
    void RequestFrameForChange() const;
    // The language the lines are coloured in, or null.
    const HighlighterLanguage* Language() const;

    struct MousePlace {
        bool over = false;
        bool inGutter = false;
        bool overBar = false;
        int column = 0;
        int row = 0;
        int position = 0; // character index at the column, clamped outside column mode
    };

    MousePlace PlaceMouse() const;
    void HandleMouse();
    void FollowCursor();
    void AdvanceContextMenu();
    void ScrollSmoothly();
    void MeasureWidestLine();
    // The caret's lines across the view, for a quiet editor's redraw of the blink.
    void RequestCaretRedraw() const;
    // Places the bars and the close gadget and gives the bars their sizes and positions.
    void LayOutChildren();
    bool IsMouseOverBar() const;
    void PageMove(int direction, bool select);

    // Render steps (DocViewRender.cpp).
    bool LooksFocused() const;
    void RenderColumnGrid() const;
    void RenderCurrentLine() const;
    void RenderSelection() const;
    void RenderText();
    void RenderBraceMarks() const;
    void RenderCaret() const;
    void RenderGutter() const;
    void RenderScrollBars();
    int FirstVisibleLine() const;
    int LastVisibleLine() const;

    std::unique_ptr<Document> m_document;
    DocumentCommands m_commands;
    DocumentSelection m_selection;
    DocumentEditing m_editing;

    double m_caretBlinkTime = 0.0;
    bool m_caretShown = true;
    int m_lastCursorX = -1;
    int m_lastCursorY = -1;
    bool m_columnModeByAlt = false;
    double m_hOffset = 0.0;
    double m_vOffset = 0.0;
    double m_hTarget = 0.0;
    double m_vTarget = 0.0;
    int m_widestLine = 0;
    double m_scrollMargin = kMinScrollMargin;
    double m_lastLineMoveTime = 0.0;
    Picture m_picture;
    // Commands this view took in the frame numbered m_commandsFrame (KeyFrameNumber).
    long long m_commandsTaken = 0;
    long long m_commandsFrame = -1;
    int m_lineHeight = 16;
    int m_charWidth = 8;
    int m_textWidth = 0;
    bool m_showStars = false;
    DocLinePainter m_painter;
    Icon m_closeGadget;
    HScrollBar m_hBar;
    VScrollBar m_vBar;
};
