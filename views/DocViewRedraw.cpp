// DocView: the rows a key frame changed. At the end of every Advance the view takes a picture of
// what it shows; in a frame caused by keys it compares that picture with the previous frame's and
// claims the rows that differ, so that only they are drawn (core/RedrawAreas.h). The rest of
// DocView is in DocView.cpp and DocViewRender.cpp.
#include "views/DocView.h"

#include "core/Application.h"
#include "core/RedrawAreas.h"
#include "document/BookmarksManager.h"
#include "document/Document.h"
#include "document/DocumentEnvironment.h"
#include "gui/GuiServices.h"
#include "platform/InputManager.h"
#include "syntax/LanguageRegistry.h"
#include "views/GutterMarks.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

// The picture is taken at every Advance, most of which draw nothing; where the lines it would
// scan (those drawn and those whose colours reach them from above) hold more bytes than this, it
// is not taken, and keys redraw the whole view.
constexpr long long kMostBytesScanned = 256 * 1024;

// Rows of the previous and next line that a line's marks reach into: the current-line outline,
// the selection and the caret start a pixel down, the brace marks sit under the line.
constexpr int kRowReachAbove = 1;
constexpr int kRowReachBelow = 4;

int Truncate(double value) {
    return static_cast<int>(value);
}

bool IsBrace(char c) {
    return c != 0 && std::strchr("{}[]()", c) != nullptr;
}

void AddRange(std::vector<int>& lines, int from, int to) {
    for (int line = std::min(from, to); line <= std::max(from, to); ++line)
        lines.push_back(line);
}

} // namespace

const HighlighterLanguage* DocView::Language() const {
    const std::string& name = m_document->GetLanguage();
    return g_app.languageRegistry && !name.empty()
               ? g_app.languageRegistry->FindLanguageByName(name)
               : nullptr;
}

DocView::Picture DocView::TakePicture() const {
    Picture picture;
    Picture::Whole& whole = picture.whole;
    const Document& document = *m_document;
    const DocumentCursor& cursor = document.Cursor();
    whole.x = X();
    whole.y = Y();
    whole.width = Width();
    whole.height = Height();
    whole.hOffset = m_hOffset;
    whole.vOffset = m_vOffset;
    whole.hTarget = m_hTarget;
    whole.vTarget = m_vTarget;
    whole.charWidth = m_charWidth;
    whole.lineHeight = m_lineHeight;
    whole.lineCount = document.LineCount();
    whole.tabSize = TabSize();
    whole.hBarNeeded = HorizontalBarNeeded();
    whole.focused = HasFocus();
    whole.looksFocused = LooksFocused();
    whole.active = g_inputManager && g_inputManager->IsActive();
    whole.columnMode = cursor.columnMode;
    whole.columnCaret = m_selection.IsColumnCaret();
    whole.showStars = m_showStars;
    whole.modified = document.IsModified();
    const std::string& language = document.GetLanguage();
    DocumentEnvironment& settings = GetDocumentEnvironment();
    whole.displayTabs = settings.GetIntSetting("DisplayTabs", language, 0) * 2 +
                        settings.GetIntSetting("TabsAsSpaces", language, 1);
    whole.showTrailingSpace = settings.GetIntSetting("DisplayTrailingSpace", language, 1) != 0;
    whole.language = language;
    whole.encoding = static_cast<int>(document.GetEncoding());
    whole.firstLine = FirstVisibleLine();
    whole.lastLine = LastVisibleLine();

    const int first = whole.firstLine;
    const int last = whole.lastLine;
    const std::string& path = document.GetPath();
    if (const BookmarksManager* bookmarks = g_bookmarksManager)
        for (int line = bookmarks->NextBookmark(path, first, last); line >= 0 && line <= last;
             line = bookmarks->NextBookmark(path, line + 1, last))
            whole.markLines.push_back(line);
    if (GutterMarks* marks = GetGutterMarks()) {
        whole.markLines.push_back(-1);
        for (const int line : marks->BreakpointLines(path))
            if (line >= first && line <= last)
                whole.markLines.push_back(line);
        whole.markLines.push_back(marks->ProgramCounterLine(path));
    }

    // The text and colour state of every line drawn, by the scan that colours them.
    long long bytes = 0;
    for (int line = std::max(0, first - LineHighlighter::kLookBackLines);
         line <= last && bytes <= kMostBytesScanned; ++line)
        bytes += document.LineLength(line);
    if (bytes <= kMostBytesScanned) {
        const LineHighlighter highlighter(Language());
        HighlightState state = highlighter.GetStartState(
            first, [&document](int line) { return document.GetLine(line); });
        for (int line = first; line <= last; ++line) {
            const std::string_view text = document.GetLine(line);
            picture.lineStates.push_back(state);
            picture.lineHashes.push_back(std::hash<std::string_view>{}(text));
            highlighter.AdvanceState(text, state);
        }
        picture.lineStates.push_back(state);
    }

    picture.widestLine = m_widestLine;
    picture.caretShown = m_caretShown;
    picture.caretX = cursor.x;
    picture.caretY = cursor.y;
    picture.selecting = m_selection.GetSelectionBlock(picture.selectionStart, picture.selectionEnd);
    // The brace marks as RenderBraceMarks finds them.
    if (whole.focused) {
        int x = cursor.x;
        char c = document.CharAt(x, cursor.y);
        if (!IsBrace(c) && !cursor.overwrite) {
            x = cursor.x - 1;
            c = document.CharAt(x, cursor.y);
        }
        int matchX = 0;
        int matchY = 0;
        if (IsBrace(c)) {
            picture.braceLines[0] = cursor.y;
            if (document.FindMatchingBrace(x, cursor.y, &matchX, &matchY, Truncate(VisibleLines())))
                picture.braceLines[1] = matchY;
        }
    }
    return picture;
}

std::optional<std::vector<int>> DocView::ChangedLines(const Picture& before,
                                                      const Picture& after) const {
    // Only a picture of the frame before shows what the screen shows now.
    if (before.frame != after.frame - 1 || !(before.whole == after.whole))
        return std::nullopt;
    const size_t drawn = static_cast<size_t>(after.whole.lastLine - after.whole.firstLine + 1);
    if (after.lineHashes.size() != drawn || before.lineHashes.size() != drawn ||
        before.lineStates.size() != after.lineStates.size())
        return std::nullopt;

    std::vector<int> lines;
    const int first = after.whole.firstLine;
    // A line is drawn anew when its text or the colour state it starts in changed: opening a
    // comment changes the start of every line below it.
    for (size_t i = 0; i < drawn; ++i)
        if (before.lineHashes[i] != after.lineHashes[i] ||
            !(before.lineStates[i] == after.lineStates[i]))
            lines.push_back(first + static_cast<int>(i));
    // The caret and the current line.
    if (before.caretShown != after.caretShown || before.caretX != after.caretX ||
        before.caretY != after.caretY) {
        lines.push_back(before.caretY);
        lines.push_back(after.caretY);
    }
    // The selection: the rows between the old and the new position of each end, or all of it
    // when it appeared or went.
    if (before.selecting != after.selecting) {
        const Picture& selected = before.selecting ? before : after;
        AddRange(lines, std::max(selected.selectionStart.y, first),
                 std::min(selected.selectionEnd.y, after.whole.lastLine + 1));
    } else if (after.selecting) {
        if (!(before.selectionStart == after.selectionStart))
            AddRange(lines, before.selectionStart.y, after.selectionStart.y);
        if (!(before.selectionEnd == after.selectionEnd))
            AddRange(lines, before.selectionEnd.y, after.selectionEnd.y);
    }
    for (const int line :
         {before.braceLines[0], before.braceLines[1], after.braceLines[0], after.braceLines[1]})
        if (line >= 0 && (before.braceLines[0] != after.braceLines[0] ||
                          before.braceLines[1] != after.braceLines[1]))
            lines.push_back(line);

    // Lines off the view are not drawn; the one just below the last drawn may show a mark.
    std::erase_if(lines, [&](int line) { return line < first || line > after.whole.lastLine + 1; });
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    if (static_cast<int>(lines.size()) > kMaxChangedRows)
        return std::nullopt;
    return lines;
}

void DocView::ClaimChangedRows() {
    Picture now = TakePicture();
    now.frame = KeyFrameNumber();
    const std::optional<std::vector<int>> lines =
        IsKeyFrame() && HasFocus() ? ChangedLines(m_picture, now) : std::nullopt;
    if (lines) {
        // Runs of neighbouring lines become one band across the view, gutter and bar included.
        std::vector<ScreenArea> areas;
        const auto rowTop = [this](int line) {
            return Truncate(Y() - m_vOffset + static_cast<double>(line) * m_lineHeight);
        };
        for (size_t i = 0; i < lines->size();) {
            size_t end = i;
            while (end + 1 < lines->size() && (*lines)[end + 1] == (*lines)[end] + 1)
                ++end;
            const int top = std::max(rowTop((*lines)[i]) - kRowReachAbove, Y());
            const int bottom = std::min(rowTop((*lines)[end] + 1) + kRowReachBelow, Y() + Height());
            if (bottom > top)
                areas.push_back({X(), top, Width(), bottom - top});
            i = end + 1;
        }
        // The horizontal bar's thumb follows the widest line drawn.
        if (now.widestLine != m_picture.widestLine && now.whole.hBarNeeded)
            areas.push_back({X(), Y() + Height() - kBarThickness, Width(), kBarThickness});
        // The status bar takes one more rectangle; beyond that they merge into their bounds,
        // which is still right, only larger.
        if (areas.size() > static_cast<size_t>(kMaxRedrawAreas - 1)) {
            ScreenArea all = areas.front();
            for (const ScreenArea& area : areas) {
                const int bottom = std::max(all.y + all.height, area.y + area.height);
                all.y = std::min(all.y, area.y);
                all.height = bottom - all.y;
            }
            areas.assign(1, all);
        }
        ClaimKeyRedraw(areas, m_commandsFrame == now.frame ? m_commandsTaken : 0);
    }
    m_picture = std::move(now);
}
