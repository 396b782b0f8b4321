/*
 * A find bar widget with four modes: find or replace in the current document, and find or replace
 * in files. The mode decides which edit boxes exist, in what order they take focus, how they are
 * laid out and labelled, and which buttons and tick boxes are shown. A find in the document is
 * handed to m_finder, which works in short time slices: FindInDoc starts it and Advance continues
 * it each frame until it ends. A search in files is a request handed to the FilesSearch engine.
 * Advance drives the engine each frame, and Render shows its progress while it runs. Commands
 * reach the bar through ReceiveCommand; while a search in files runs, only close and stop are
 * accepted.
 */
#include "search/FindBar.h"

#include "core/Application.h"
#include "core/Charset.h"
#include "core/Clock.h"
#include "core/CommandSender.h"
#include "core/ErrorReport.h"
#include "core/FilePath.h"
#include "core/Profiler.h"
#include "core/StringHelpers.h"
#include "document/Document.h"
#include "document/DocumentSelection.h"
#include "gui/GuiServices.h"
#include "gui/KeyboardShortcutManager.h"
#include "gui/StatusBar.h"
#include "gui/Tooltip.h"
#include "platform/Drawing.h"
#include "platform/FileDialog.h"
#include "platform/Font.h"
#include "platform/InputManager.h"
#include "platform/TextDrawing.h"
#include "search/FilesSearch.h"
#include "views/CommandLine.h"
#include "views/DocView.h"
#include "views/ViewSupport.h"

#include <algorithm>
#include <cstdio>

namespace {

// Pixel gap between neighbouring tick boxes in a row; kSmallButton is the side of the square "."
// and "..." buttons beside the path box.
constexpr int kTickGap = 12;
constexpr int kSmallButton = 15;
constexpr int kCloseIconSize = 16;
// How far a match is kept inside the view: the scroll margin while a match is shown.
constexpr double kMatchScrollMargin = 0.3;
// A find next searches this long a frame, and shows how far it got once it has run this long.
constexpr double kFindPieceSeconds = 0.008;
constexpr double kFindProgressAfter = 0.05;

// Falls back to 13 pixels when there is no proportional font. TextWidth then gives 0, so tick
// boxes are still spaced by their fixed 14 pixels plus kTickGap.
int FontHeight() {
    return g_app.propFont ? g_app.propFont->Height() : 13;
}

int TextWidth(std::string_view text) {
    return g_app.propFont ? GetTextWidth(*g_app.propFont, text) : 0;
}

bool ShowsReplace(FindBar::Mode mode) {
    return mode == FindBar::Mode::ReplaceInDocument || mode == FindBar::Mode::ReplaceInFiles;
}

bool InFiles(FindBar::Mode mode) {
    return mode == FindBar::Mode::FindInFiles || mode == FindBar::Mode::ReplaceInFiles;
}

void MakeTick(TickBox& tick, std::string_view label, int hotKey) {
    tick.SetLabel(label);
    tick.SetHotkey(hotKey);
}

} // namespace

FindBar::FindBar(Widget* parent, FilesSearch* engine)
    : Widget("FindBar", parent, 600), m_engine(engine),
      m_finder([this](std::string_view text, bool error) {
          // Kept so that AdvanceFind can put this message back in place of its progress text once
          // the search stops running.
          m_findMessage = text;
          ShowStatus(text, error);
      }),
      m_matchCase("MatchCase", this), m_backwards("SearchBackwards", this),
      m_wholeWord("WholeWordOnly", this), m_regex("RegularExpressions", this),
      m_openFilesOnly("SearchInOpenFiles", this), m_findBox("FindEditBox", this),
      m_replaceBox("ReplaceEditBox", this), m_filterBox("FilePatternEditBox", this),
      m_pathBox("PathEditBox", this), m_cdButton("CdButton", this, ".", 0),
      m_browseButton("BrowseButton", this, "...", -1),
      m_findNextButton("FindNextButton", this, "Find Next", 0),
      m_replaceButton("ReplaceButton", this, "Replace", 0),
      m_replaceAllButton("ReplaceAllButton", this, "Replace All", 8),
      m_goButton("GoButton", this, "Go", 0), m_closeIcon("CloseButton", "close_16x16.bmp", this) {
    MakeTick(m_matchCase, "Match case", 6);
    MakeTick(m_backwards, "Backwards", 0);
    MakeTick(m_wholeWord, "Whole word only", 0);
    MakeTick(m_regex, "Regex", 4);
    MakeTick(m_openFilesOnly, "Search open files only", 7);
    // The bar is made hidden in mode 0, whatever the history says; Open and SetMode show it.
    SetHiddenState(HiddenState::Hidden);
    SetResizable(false);
    // Uses the mode the bar starts in; SetMode sets the height again whenever the mode changes.
    SetHeight(HeightOf(m_mode));
    // Layout, rendering and focus all iterate m_focusList, so it must be filled before the first
    // LayOut or Render.
    RebuildFocusList();
}

FindBar::~FindBar() = default;

// Both document modes fit in 48 pixels, because their tick boxes and buttons take two rows either
// way. The files modes have three and four box rows, and the fourth row adds 22 pixels.
int FindBar::HeightOf(Mode mode) {
    switch (mode) {
    case Mode::FindInFiles:
        return 70;
    case Mode::ReplaceInFiles:
        return 92;
    default:
        return 48;
    }
}

// --- Modes and focus ---------------------------------------------------------------------------

void FindBar::SetMode(int mode) {
    // Only 0 to 3 can be cast to a Mode. A missing setMode argument arrives as -1 and is rejected
    // here.
    if (mode < 0 || mode > 3) {
        SeriousErrorCheck(false, "Invalid mode passed to FindBar::SetMode");
        return;
    }
    m_mode = static_cast<Mode>(mode);
    // The focus list is rebuilt before LayOut, which places one row per box. The focus index is
    // reset because the old index can lie past the end of a shorter list.
    RebuildFocusList();
    m_focusIndex = 0;
    SetHeight(HeightOf(m_mode));
    LayOut();
    Open();
}

// The list order is both the row order from top to bottom and the Tab order. UsableBoxCount
// depends on the path and filter boxes coming last.
void FindBar::RebuildFocusList() {
    m_focusList = {&m_findBox};
    if (ShowsReplace(m_mode))
        m_focusList.push_back(&m_replaceBox);
    if (InFiles(m_mode)) {
        m_focusList.push_back(&m_pathBox);
        m_focusList.push_back(&m_filterBox);
    }
}

// For example, in ReplaceInFiles with "open files only" ticked, 4 - 2 = 2: only the find and
// replace boxes can take focus.
int FindBar::UsableBoxCount() const {
    const int count = static_cast<int>(m_focusList.size());
    // Searching the open documents needs no folder and no filter: their boxes are left out.
    if (InFiles(m_mode) && m_openFilesOnly.IsTicked())
        return count - 2;
    return count;
}

EditBox* FindBar::FocusedBox() const {
    // Gives null when the index lies outside the list, so callers must check before using the box.
    if (m_focusIndex < 0 || m_focusIndex >= static_cast<int>(m_focusList.size()))
        return nullptr;
    return m_focusList[static_cast<size_t>(m_focusIndex)];
}

void FindBar::FocusBox(int index) {
    // Leaving early on the same index stops a click on the focused box from selecting its text
    // again.
    if (index == m_focusIndex)
        return;
    m_focusIndex = index;
    EditBox* box = FocusedBox();
    // Moving to the end and then selecting all leaves the whole text selected, so typing replaces
    // it.
    box->ReceiveCommand(Name(), "cursorEnd", std::nullopt);
    box->ReceiveCommand(Name(), "selectAll", std::nullopt);
    RequestRedraw();
}

void FindBar::MoveEditBoxFocus(bool forwards) {
    const int count = UsableBoxCount();
    if (count <= 0)
        return;
    // Adding count - 1 instead of subtracting 1 keeps the sum non-negative before %. With 3 usable
    // boxes, going backwards from 0 gives (0 + 2) % 3 = 2, and going forwards from 2 gives 3 % 3 =
    // 0.
    FocusBox((m_focusIndex + (forwards ? 1 : count - 1)) % count);
}

// Only these controls are advanced, rendered and given tooltips. Backwards and Find Next appear
// only in the document modes, and "." and "..." are hidden when only open files are searched.
std::vector<Widget*> FindBar::ShownControls() {
    std::vector<Widget*> shown = {&m_matchCase, &m_wholeWord, &m_regex};
    if (InFiles(m_mode)) {
        shown.push_back(&m_openFilesOnly);
        if (!m_openFilesOnly.IsTicked()) {
            shown.push_back(&m_cdButton);
            shown.push_back(&m_browseButton);
        }
        shown.push_back(&m_goButton);
    } else {
        shown.push_back(&m_backwards);
        shown.push_back(&m_findNextButton);
        if (ShowsReplace(m_mode)) {
            shown.push_back(&m_replaceButton);
            shown.push_back(&m_replaceAllButton);
        }
    }
    return shown;
}

// Reads every tick box whether or not it is shown in the current mode.
SearchOptions FindBar::Options() const {
    SearchOptions options;
    options.matchCase = m_matchCase.IsTicked();
    options.wholeWord = m_wholeWord.IsTicked();
    options.backwards = m_backwards.IsTicked();
    options.regex = m_regex.IsTicked();
    options.openFilesOnly = m_openFilesOnly.IsTicked();
    return options;
}

// --- Showing and hiding ------------------------------------------------------------------------

DocView* FindBar::CurrentView() const {
    // The cast gives null when the current view is not a DocView. The document commands then do
    // nothing.
    return dynamic_cast<DocView*>(Gui().CurrentDocView());
}

// Each opening replaces the find box text with the selection or with the word at the cursor. With
// no DocView the box keeps its text.
void FindBar::Open() {
    if (DocView* view = CurrentView()) {
        Document& document = view->GetDocument();
        const DocumentSelection selection(document);
        std::string text;
        TextPosition start;
        TextPosition end;
        if (selection.GetSelectionBlock(start, end)) {
            // A selection over several lines gives its first line: a search never spans lines.
            text = start.y == end.y ? document.GetTextRange(start.x, start.y, end.x, end.y)
                                    : document.GetTextRange(start.x, start.y,
                                                            document.LineLength(start.y), start.y);
        } else {
            const DocumentCursor& cursor = document.Cursor();
            text = document.GetWordAt(cursor.x, cursor.y);
        }
        m_findBox.SetText(text);
    }
    GuiServices& gui = Gui();
    // Show is asked by name only when the bar is hidden; the visible state is set either way.
    if (IsHidden())
        gui.Show(Name());
    SetHiddenState(HiddenState::Visible);
    gui.SetFocus(this);
    LayOut();
    RequestRedraw();
}

void FindBar::Close() {
    // While a search runs, the first close only stops it and the bar stays open. A later close
    // hides it.
    if (IsSearchRunning() || m_finder.IsFinding()) {
        StopSearch();
        return;
    }
    if (!IsHidden())
        Hide();
    GuiServices& gui = Gui();
    // Focus goes back to the document view only if the bar held it.
    if (gui.FocusedWidget() == this)
        gui.SetFocus(gui.CurrentDocView());
    RequestRedraw();
}

bool FindBar::HasFocus() const {
    return Gui().FocusedWidget() == this;
}

// --- Searching the document --------------------------------------------------------------------

std::optional<std::string> FindBar::TextForDocument(const EditBox& box, const Document& document) {
    if (document.GetEncoding() == TextEncoding::Utf8)
        return box.Text();
    std::optional<std::string> bytes = Utf8ToBytesExactly(box.Text());
    if (!bytes)
        ShowStatus("The 8-bit document cannot hold a character of the " +
                       std::string(&box == &m_replaceBox ? "replacement" : "search text"),
                   true);
    return bytes;
}

// Returns 0 when nothing is found yet or nothing can be searched, and -1 when StartFind refuses.
// Otherwise it returns what the first slice of AdvanceFind returns.
int FindBar::FindInDoc(bool reverse) {
    DocView* view = CurrentView();
    if (view == nullptr || InFiles(m_mode))
        return 0;
    m_findBox.AddToHistory();
    // Cleared so that an earlier search's message is not restored over this search's progress.
    m_findMessage.clear();
    const std::optional<std::string> findText = TextForDocument(m_findBox, view->GetDocument());
    if (!findText)
        return 0;
    if (!m_finder.StartFind(view->GetDocument(), *findText, Options(), reverse)) {
        RequestRedraw();
        return -1;
    }
    // The view and the start time let AdvanceFind cancel after a document switch and decide when
    // progress is worth showing.
    m_findView = view;
    m_findStarted = GetTimeSeconds();
    m_findProgressShown = false;
    return AdvanceFind();
}

int FindBar::AdvanceFind() {
    DocView* view = CurrentView();
    // The document searched was closed or another one was brought forward.
    if (view == nullptr || view != m_findView || &view->GetDocument() != m_finder.FindingIn()) {
        m_finder.StopFind();
        ShowStatus("Search cancelled: another document was shown", false);
        return 0;
    }
    const DocumentFinder::FindState state =
        m_finder.ContinueFind(view->GetDocument(), kFindPieceSeconds);
    RequestRedraw();
    // The progress gives way to what the search said last ("Search wrapped"), or to nothing.
    if (state != DocumentFinder::FindState::Running && m_findProgressShown)
        ShowStatus(m_findMessage, false);
    if (state == DocumentFinder::FindState::Found) {
        view->SetScrollMargin(kMatchScrollMargin);
        return m_finder.FoundCount();
    }
    // For example, a search started at 10.00 s shows nothing at 10.03 s. At 10.06 s the elapsed
    // 0.06 s reaches 0.05, so a progress of 0.427 shows as "Searching... 42% - " followed by the
    // stop hint.
    if (state == DocumentFinder::FindState::Running &&
        GetTimeSeconds() - m_findStarted >= kFindProgressAfter) {
        // 32 bytes hold the fixed text, any int and the terminator.
        char percent[32];
        std::snprintf(percent, sizeof percent, "Searching... %d%% - ",
                      static_cast<int>(m_finder.FindProgress() * 100));
        ShowStatus(percent + StopHint(), false);
        m_findProgressShown = true;
    }
    return 0;
}

// Works only in ReplaceInDocument mode. Both boxes enter their histories before conversion, and
// the replacement is converted only when the find text was, so at most one encoding message
// appears.
void FindBar::ReplaceInDoc() {
    DocView* view = CurrentView();
    if (view == nullptr || m_mode != Mode::ReplaceInDocument)
        return;
    m_findBox.AddToHistory();
    m_replaceBox.AddToHistory();
    const std::optional<std::string> findText = TextForDocument(m_findBox, view->GetDocument());
    const std::optional<std::string> replacement =
        findText ? TextForDocument(m_replaceBox, view->GetDocument()) : std::nullopt;
    if (!replacement)
        return;
    m_finder.Replace(view->GetDocument(), *findText, *replacement, Options());
    view->SetScrollMargin(kMatchScrollMargin);
    RequestRedraw();
}

void FindBar::ReplaceAllInDoc() {
    DocView* view = CurrentView();
    if (view == nullptr || m_mode != Mode::ReplaceInDocument)
        return;
    m_findBox.AddToHistory();
    m_replaceBox.AddToHistory();
    const std::optional<std::string> findText = TextForDocument(m_findBox, view->GetDocument());
    const std::optional<std::string> replacement =
        findText ? TextForDocument(m_replaceBox, view->GetDocument()) : std::nullopt;
    if (!replacement)
        return;
    // Unlike a single replace, no scroll margin is set here.
    m_finder.ReplaceAll(view->GetDocument(), *findText, *replacement, Options());
    RequestRedraw();
}

// --- Searching files ---------------------------------------------------------------------------

bool FindBar::IsSearchRunning() const {
    // Without an engine there is never a search in files, so the busy checks always pass.
    return m_engine != nullptr && m_engine->IsRunning();
}

// The texts go to the engine as typed, without the document encoding conversion. The replace text
// is always filled in, and request.replace says whether it is used.
void FindBar::FindInFiles() {
    if (!InFiles(m_mode))
        return;
    if (m_engine == nullptr) {
        ShowStatus("Find in files is not available", true);
        return;
    }
    // Only boxes in the current mode enter their histories.
    for (EditBox* box : m_focusList)
        box->AddToHistory();
    FilesSearchRequest request;
    request.replace = m_mode == Mode::ReplaceInFiles;
    request.findText = m_findBox.Text();
    request.replaceText = m_replaceBox.Text();
    request.options = Options();
    request.folder = m_pathBox.Text();
    request.filters = m_filterBox.Text();
    m_engine->Start(request);
    RequestRedraw();
}

// Stops whichever search is running; only a find in the document reports that it stopped.
void FindBar::StopSearch() {
    if (IsSearchRunning())
        m_engine->Stop();
    if (m_finder.IsFinding()) {
        m_finder.StopFind();
        ShowStatus("Search stopped", false);
    }
    RequestRedraw();
}

const char* FindBar::BusyMessage() const {
    return m_mode == Mode::ReplaceInFiles ? "Replace-in-files is busy. Command ignored."
                                          : "Find-in-files is busy. Command ignored.";
}

namespace {

// The key that sends the command to the object, as menus write it; empty when none does.
std::string KeyFor(std::string_view object, std::string_view command,
                   CommandArgs arguments = std::nullopt) {
    const KeyboardShortcut* shortcut =
        g_keyboardShortcutManager
            ? g_keyboardShortcutManager->FindShortcut(object, command, arguments)
            : nullptr;
    return shortcut ? KeyboardShortcutManager::GetShortcutText(*shortcut) : std::string();
}

} // namespace

// Used by the find progress status and by RenderProgress. Without a stop key it points to closing
// the bar, since Close stops a running search.
std::string FindBar::StopHint() {
    const std::string key = KeyFor("FindBar", "Stop");
    if (key.empty())
        return "Close the find bar to stop";
    return "Press " + key + " to stop";
}

// For a tick box, the key is looked up for a "Toggle" command sent to the tick box's own name.
// Other controls use the command named after them and sent to the bar. Duplicates are dropped, so
// keys K1 and K2 give "K1, K2 backwards".
std::string FindBar::HintFor(const Widget& control) const {
    std::vector<std::string> keys;
    const auto add = [&keys](std::string key) {
        if (!key.empty() && std::find(keys.begin(), keys.end(), key) == keys.end())
            keys.push_back(std::move(key));
    };
    if (dynamic_cast<const TickBox*>(&control)) {
        add(KeyFor(control.Name(), "Toggle"));
    } else {
        add(KeyFor(Name(), control.Name()));
        // The commands the buttons stand for have keys of their own.
        if (&control == &m_findNextButton) {
            add(KeyFor(Name(), "FindInDoc"));
            const std::string previous = KeyFor(Name(), "FindInDoc", "directionInverse=true");
            if (!previous.empty())
                add(previous + " backwards");
        } else if (&control == &m_replaceButton) {
            add(KeyFor(Name(), "ReplaceInDoc"));
        } else if (&control == &m_replaceAllButton) {
            add(KeyFor(Name(), "ReplaceAllInDoc"));
        }
    }
    std::string hint;
    for (const std::string& key : keys)
        hint += (hint.empty() ? "" : ", ") + key;
    return hint;
}

// --- Folders -----------------------------------------------------------------------------------

void FindBar::SetFolder(std::string_view folder) {
    // Normalised against the current folder, so a relative folder resolves from there.
    m_pathBox.SetText(FilePath::Normalise(folder, FilePath::CurrentFolder()));
    RequestRedraw();
}

// Fills the path box with the current document's folder; used by the "." button.
void FindBar::PutDocumentFolder() {
    DocView* view = CurrentView();
    if (view == nullptr)
        return;
    const std::string folder = view->GetDocument().GetPathDirectory();
    // An untitled document has no folder to give.
    if (!folder.empty())
        SetFolder(folder);
}

// With no dialog program and no test runner, the folder is asked for on the command line, and the
// answer comes back as a BrowseAnswer command to this bar. Otherwise the dialog runs on its own,
// and TakeFolderAnswers collects its answers during Advance.
void FindBar::BrowseForFolder() {
    if (FileDialogProgram().empty() && !FileDialogs::HasRunnerForTests()) {
        if (!AskOnCommandLine("Select a folder:", m_pathBox.Text(), Name(), "BrowseAnswer"))
            ShowStatus("Browse for folder failed", true);
        return;
    }
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Folder;
    request.start = m_pathBox.Text();
    m_dialogs.Start(std::move(request));
}

// Called every frame. Only a Chosen answer with at least one path sets the folder, using the first
// path; any other outcome shows the failure message.
void FindBar::TakeFolderAnswers() {
    for (const FileDialogAnswer& answer : m_dialogs.TakeAnswers()) {
        const FileDialogResult& result = answer.result;
        if (result.outcome == FileDialogResult::Outcome::Chosen && !result.paths.empty())
            SetFolder(result.paths.front());
        else
            ShowStatus("Browse for folder failed", true);
    }
}

// --- Commands ----------------------------------------------------------------------------------

CommandResult FindBar::ReceiveCommand(std::string_view sender, std::string_view command,
                                      CommandArgs arguments) {
    const auto is = [command](std::string_view word) { return EqualsNoCase(command, word); };
    if (IsSearchRunning()) {
        if (is("close"))
            Close();
        else if (is("stop"))
            StopSearch();
        else {
            ShowStatus(BusyMessage(), true);
            return CommandResult::Null();
        }
        return CommandResult::Nothing();
    }
    if (is("open")) {
        Open();
    } else if (is("close")) {
        Close();
    } else if (is("toggleHidden")) {
        if (IsHidden())
            Open();
        else
            Close();
    } else if (is("setMode")) {
        SetMode(GetArgInt(arguments, "mode", -1));
    } else if (is("FindInDoc") || is("FindNextButton")) {
        // The directionInverse flag is passed to StartFind as the reverse argument, alongside the
        // Backwards tick in Options.
        FindInDoc(GetArgFlag(arguments, "directionInverse"));
    } else if (is("ReplaceInDoc") || is("ReplaceButton")) {
        ReplaceInDoc();
    } else if (is("ReplaceAllInDoc") || is("ReplaceAllButton")) {
        ReplaceAllInDoc();
    } else if (is("GoButton")) {
        FindInFiles();
    } else if (is("EditBoxReturn")) {
        // Return in any box runs the mode's main action; in ReplaceInDocument that is a single
        // replace, not a find.
        if (m_mode == Mode::FindInDocument)
            FindInDoc(false);
        else if (m_mode == Mode::ReplaceInDocument)
            ReplaceInDoc();
        else
            FindInFiles();
    } else if (is("CdButton")) {
        PutDocumentFolder();
    } else if (is("BrowseButton")) {
        BrowseForFolder();
    } else if (is("BrowseAnswer")) {
        // The folder typed on the command line when there is no folder dialog.
        const std::string_view folder = arguments.value_or(std::string_view());
        if (folder.empty())
            ShowStatus("Browse for folder failed", true);
        else
            SetFolder(folder);
    } else if (is("NextEditBox") || is("PrevEditBox")) {
        MoveEditBoxFocus(is("NextEditBox"));
    } else if (is("insert_text")) {
        // Typed text goes to the focused box, keeping the original sender; with no focused box it
        // is dropped.
        if (EditBox* box = FocusedBox())
            box->ReceiveCommand(sender, command, arguments);
    } else if (is("stop")) {
        StopSearch();
    } else {
        return CommandResult::Null();
    }
    return CommandResult::Nothing();
}

// "EditBox" means whichever box has focus. Tick boxes are always found, but edit boxes only when
// the current mode lists them, so the replace box is not found in the find-only modes.
Widget* FindBar::GetWidgetByName(std::string_view name) {
    if (EqualsNoCase(name, "EditBox"))
        return FocusedBox();
    for (TickBox* tick : {&m_matchCase, &m_backwards, &m_wholeWord, &m_regex, &m_openFilesOnly})
        if (EqualsNoCase(name, tick->Name()))
            return tick;
    for (EditBox* box : m_focusList)
        if (EqualsNoCase(name, box->Name()))
            return box;
    return Widget::GetWidgetByName(name);
}

// --- Layout ------------------------------------------------------------------------------------

void FindBar::SetRect(int x, int y, int width, int height) {
    // Every move or resize places all child controls again from the bar's new rectangle.
    Widget::SetRect(x, y, width, height);
    LayOut();
}

// All positions are absolute, derived from the bar's X, Y and width. The close icon sits 4 pixels
// from the right edge and 3 from the top.
void FindBar::LayOut() {
    const int x = X();
    const int y = Y();
    const int w = Width();
    m_closeIcon.SetRect(x + w - 4 - kCloseIconSize, y + 3, kCloseIconSize, kCloseIconSize);

    // Tick boxes from the right edge leftwards, left of the close icon, in two rows.
    const int right = x + w - 12 - kCloseIconSize;
    int tickLeft = right;
    // For example, with right = 500 and a label 60 wide: at = 500 - 74 = 426, the tick goes at
    // 427, and at moves to 414 after the gap. tickLeft ends at the leftmost point over both rows,
    // so the buttons clear both.
    const auto placeRow = [&](std::initializer_list<TickBox*> ticks, int top) {
        int at = right;
        for (TickBox* tick : ticks) {
            at -= TextWidth(tick->Label()) + 14;
            tick->SetRect(at + 1, top, 0, 0);
            at -= kTickGap;
        }
        tickLeft = std::min(tickLeft, at);
    };
    placeRow({&m_regex, &m_wholeWord, &m_matchCase}, y + 6);
    placeRow({InFiles(m_mode) ? &m_openFilesOnly : &m_backwards}, y + 6 + kRowSpacing);

    const int boxLeft = x + kLabelWidth;
    const int boxHeight = FontHeight() + 5;
    int boxRight;
    if (InFiles(m_mode)) {
        // Go sits on the last box's row. With boxRight = tickLeft - kButtonWidth - 20, goLeft
        // works out to boxRight + 10, leaving 10 pixels on each side.
        boxRight = tickLeft - kButtonWidth - 20;
        const int lastRow = static_cast<int>(m_focusList.size()) - 1;
        const int goLeft = boxRight + (tickLeft - boxRight - kButtonWidth) / 2;
        m_goButton.SetRect(goLeft, y + 3 + lastRow * kRowSpacing, kButtonWidth, kButtonHeight);
    } else {
        // Find Next takes the right column of the top row, and Replace and Replace All the second
        // row. They are placed in find mode too, where ShownControls hides the replace buttons.
        const int second = tickLeft - kButtonWidth;
        const int first = second - 6 - kButtonWidth;
        m_findNextButton.SetRect(second, y + 4, kButtonWidth, kButtonHeight);
        m_replaceButton.SetRect(first, y + 4 + kRowSpacing, kButtonWidth, kButtonHeight);
        m_replaceAllButton.SetRect(second, y + 4 + kRowSpacing, kButtonWidth, kButtonHeight);
        boxRight = first - 10;
    }
    // Keeps the boxes at least 40 pixels wide when the tick boxes crowd a narrow bar.
    boxRight = std::max(boxRight, boxLeft + 40);
    for (size_t row = 0; row < m_focusList.size(); ++row) {
        EditBox* box = m_focusList[row];
        const int top = y + 3 + static_cast<int>(row) * kRowSpacing;
        int boxWidth = boxRight - boxLeft;
        if (box == &m_pathBox) {
            // "." and "..." stand at the right end of the path row.
            boxWidth -= 2 * (kSmallButton + 3);
            const int buttons = boxLeft + boxWidth + 3;
            m_cdButton.SetRect(buttons, top + 1, kSmallButton, kSmallButton);
            m_browseButton.SetRect(buttons + kSmallButton + 3, top + 1, kSmallButton, kSmallButton);
        }
        box->SetRect(boxLeft, top, std::max(boxWidth, 20), boxHeight);
    }
}

// --- Frames ------------------------------------------------------------------------------------

void FindBar::Advance() {
    // Order in each frame: folder answers, then one find slice, then the files engine. While the
    // engine runs the frame ends early, so the controls and boxes are not advanced.
    TakeFolderAnswers();
    // A long find next goes on a piece a frame, also with the bar hidden (F3).
    if (m_finder.IsFinding())
        AdvanceFind();
    // A search in files goes on even if something hid the bar meanwhile.
    if (IsSearchRunning()) {
        m_engine->Advance();
        RequestRedraw();
        return;
    }
    if (IsHidden())
        return;
    for (Widget* control : ShownControls())
        control->Advance();
    // The boxes that are left out cannot keep the focus.
    const int usable = UsableBoxCount();
    // For example, with focus on the filter box (index 3) in FindInFiles, ticking "open files
    // only" gives usable = 1, so focus moves to index 0.
    if (m_focusIndex >= usable)
        m_focusIndex = std::max(0, usable - 1);
    if (g_inputManager && g_inputManager->Button(MouseButton::Left).wentDown) {
        // A click can focus only a usable box.
        for (int i = 0; i < usable; ++i) {
            if (m_focusList[static_cast<size_t>(i)]->IsMouseOver())
                FocusBox(i);
        }
    }
    if (EditBox* box = FocusedBox())
        box->AdvanceBox();
    if (m_closeIcon.WasClicked())
        Close();
}

// Called only while the engine runs, so m_engine is set here.
void FindBar::RenderProgress() {
    if (!g_app.propFont)
        return;
    Font& font = *g_app.propFont;
    const int middle = Y() + Height() / 2;
    const float left = static_cast<float>(X() + 20);
    SetTextColour(Gui().GetColour(GuiColour::TextNormal));
    const std::string considering =
        "Considering " + m_engine->CurrentFolder() + "/" + m_engine->CurrentFile();
    DrawTextSimple(font, left, static_cast<float>(middle - font.Height()),
                   std::string_view(considering));
    // Drawn twice a pixel apart, so that it stands out in bold.
    const std::string hint = StopHint();
    DrawTextSimple(font, left, static_cast<float>(middle + 1), std::string_view(hint));
    DrawTextSimple(font, left + 1, static_cast<float>(middle + 1), std::string_view(hint));
}

// The control under the mouse names its keys in the tooltip, raised every frame it is there.
void FindBar::RaiseHint() {
    // Stops at the first control under the mouse, whether or not it has keys to show.
    for (Widget* control : ShownControls()) {
        if (!control->IsMouseOver())
            continue;
        const std::string hint = HintFor(*control);
        // Shown where the mouse rests, once it has rested a second.
        if (!hint.empty() && g_inputManager)
            SetTooltip(g_inputManager->MouseX(), g_inputManager->MouseY(), 0, 0,
                       Gui().GetColour(GuiColour::TextNormal), hint);
        return;
    }
}

void FindBar::Render() {
    const ProfileScope profile("FindBar");
    const GuiServices& gui = Gui();
    // The fill reflects whether the bar has focus.
    gui.FillBackground(X(), Y(), Width(), Height(), HasFocus());
    // A running search in files replaces the whole bar content with its progress.
    if (IsSearchRunning()) {
        RenderProgress();
        return;
    }
    if (g_app.propFont) {
        const Colour& text = gui.GetColour(GuiColour::TextNormal);
        const Colour dimmed = text.Blend(gui.GetColour(GuiColour::WindowBackground), 0.6);
        const int usable = UsableBoxCount();
        for (size_t row = 0; row < m_focusList.size(); ++row) {
            const EditBox* box = m_focusList[row];
            const char* label = box == &m_findBox      ? "Find:"
                                : box == &m_replaceBox ? "Replace:"
                                : box == &m_pathBox    ? "Path:"
                                                       : "File filter:";
            // Labels of boxes that are left out, past the usable count, are drawn in the text
            // colour blended 0.6 towards the background.
            SetTextColour(static_cast<int>(row) < usable ? text : dimmed);
            DrawTextSimple(*g_app.propFont, static_cast<float>(X() + 10),
                           static_cast<float>(Y() + 5 + static_cast<int>(row) * kRowSpacing),
                           label);
        }
    }
    for (Widget* control : ShownControls())
        control->Render();
    // Called from Render, so the tooltip is raised again every frame the mouse stays over a
    // control.
    RaiseHint();
    for (size_t row = 0; row < m_focusList.size(); ++row)
        m_focusList[row]->RenderBox(static_cast<int>(row) == m_focusIndex);
    m_closeIcon.Render();
}
