#pragma once

#include "gui/Icon.h"
#include "gui/TextButton.h"
#include "gui/TickBox.h"
#include "gui/Widget.h"
#include "search/DocumentFinder.h"
#include "search/SearchPattern.h"
#include "views/EditBox.h"
#include "views/FileDialogs.h"

#include <string>
#include <string_view>
#include <vector>

class DocView;
class FilesSearch;

// The strip above the document through which the user searches, named "FindBar", in four modes:
// find in the current document (0), find and replace in it (1), find in files (2) and replace in
// files (3). It owns its edit boxes, tick boxes and buttons, lays them out and draws them itself
// and moves the focus among the edit boxes of the mode. Every action is a command to "FindBar",
// so keys, menus, buttons and scripts drive it alike.
//
// Searching the current document is done here (DocumentFinder); a search in files is handed to
// the FilesSearch engine given to the bar, which the bar advances once a frame while it runs.
// Meanwhile the bar shows what the engine is looking at and obeys only "close" and "stop".
class FindBar : public Widget {
public:
    enum class Mode {
        FindInDocument = 0,
        ReplaceInDocument = 1,
        FindInFiles = 2,
        ReplaceInFiles = 3
    };

    static constexpr int kLabelWidth = 60; // the edit boxes start this far right of the left edge
    static constexpr int kRowSpacing = 22;
    static constexpr int kButtonWidth = 70;
    static constexpr int kButtonHeight = 18;

    // The engine may be null (find in files then says it is not available) and set later.
    explicit FindBar(Widget* parent, FilesSearch* engine = nullptr);
    ~FindBar() override;

    void SetFilesSearch(FilesSearch* engine) { m_engine = engine; }

    // 0..3; anything else is reported as a serious error and the mode stays. Opens the bar.
    void SetMode(int mode);
    Mode GetMode() const { return m_mode; }
    // The bar's height in a mode: 48, 48, 70 or 92 pixels.
    static int HeightOf(Mode mode);

    // Fills the find box from the current document (its selection, else the word at the caret),
    // shows the bar and focuses it.
    void Open();
    // Stops a running search in files; otherwise hides the bar and gives the focus back to the
    // document if the bar had it.
    void Close();

    // The searches in the current document; nothing happens without one, or outside modes 0 and
    // 1. FindInDoc returns the match count (0 none, -1 a pattern that does not compile). A find
    // that is not done within a few milliseconds goes on a piece every frame (returning 0 for
    // now), shows how far it got on the status bar after 50 ms, and stops on "stop" or "close".
    int FindInDoc(bool reverse);
    void ReplaceInDoc();
    void ReplaceAllInDoc();
    // Modes 2 and 3: hands the request to the engine.
    void FindInFiles();
    // Stops a search in files or a find in the document that is still going on.
    void StopSearch();
    // Whether a search in files runs (which holds back other commands).
    bool IsSearchRunning() const;
    // Whether a find in the current document is still going on.
    bool IsFinding() const { return m_finder.IsFinding(); }

    // Moves the focus to the next (or previous) edit box of the mode that is usable, wrapping at
    // either end; the newly focused box has its whole text selected.
    void MoveEditBoxFocus(bool forwards);
    // Chooses a folder for the path box: the desktop's folder dialog, else the command line.
    void BrowseForFolder();

    EditBox& FindBox() { return m_findBox; }
    EditBox& ReplaceBox() { return m_replaceBox; }
    EditBox& FilterBox() { return m_filterBox; }
    EditBox& PathBox() { return m_pathBox; }
    TickBox& MatchCase() { return m_matchCase; }
    TickBox& Backwards() { return m_backwards; }
    TickBox& WholeWord() { return m_wholeWord; }
    TickBox& Regex() { return m_regex; }
    TickBox& OpenFilesOnly() { return m_openFilesOnly; }
    // The edit boxes the mode shows, in focus order, and the one that has the focus.
    const std::vector<EditBox*>& FocusList() const { return m_focusList; }
    EditBox* FocusedBox() const;
    // The buttons and tick boxes the mode shows.
    std::vector<Widget*> ShownControls();
    // The folder dialogs started by the browse button (tests wait for their answers).
    FileDialogs& Dialogs() { return m_dialogs; }
    // The ticks as search options.
    SearchOptions Options() const;
    // "Press Esc to stop": the key bound to the bar's "stop" command, or a plain text when none.
    static std::string StopHint();
    // The tooltip of a button or tick box: the keys that do what it does ("Alt+F, F3" for Find
    // Next), empty when no key does.
    std::string HintFor(const Widget& control) const;

    bool HasFocus() const override;
    CommandResult ReceiveCommand(std::string_view sender, std::string_view command,
                                 CommandArgs arguments) override;
    void SetRect(int x, int y, int width, int height) override;
    // Its own name, its tick boxes, the boxes of the focus list, and "EditBox" for the focused box.
    Widget* GetWidgetByName(std::string_view name) override;
    void Advance() override;
    void Render() override;

private:
    void LayOut();
    void RebuildFocusList();
    int UsableBoxCount() const;
    void FocusBox(int index);
    void TakeFolderAnswers();
    void SetFolder(std::string_view folder);
    void PutDocumentFolder();
    void RenderProgress();
    // One frame's piece of a find in the document; the match count when it found one.
    int AdvanceFind();
    void RaiseHint();
    DocView* CurrentView() const;
    // A box's text (UTF-8) as the bytes of the document's encoding; nothing, with a message, when
    // an 8-bit document cannot hold one of its characters (nothing there could match it).
    std::optional<std::string> TextForDocument(const EditBox& box, const Document& document);
    // While a search in files runs: the message every command but "close" and "stop" gets.
    const char* BusyMessage() const;

    Mode m_mode = Mode::FindInDocument;
    FilesSearch* m_engine;
    DocumentFinder m_finder;
    // The view whose document a find goes through, and when the find began.
    DocView* m_findView = nullptr;
    double m_findStarted = 0;
    bool m_findProgressShown = false;
    // What the finder said last while a find went on.
    std::string m_findMessage;
    TickBox m_matchCase;
    TickBox m_backwards;
    TickBox m_wholeWord;
    TickBox m_regex;
    TickBox m_openFilesOnly;
    EditBox m_findBox;
    EditBox m_replaceBox;
    EditBox m_filterBox;
    EditBox m_pathBox;
    TextButton m_cdButton;
    TextButton m_browseButton;
    TextButton m_findNextButton;
    TextButton m_replaceButton;
    TextButton m_replaceAllButton;
    TextButton m_goButton;
    Icon m_closeIcon;
    std::vector<EditBox*> m_focusList;
    int m_focusIndex = 0;
    FileDialogs m_dialogs;
};
