// Driving the menus with injected input: Alt and its letters, the arrows, Enter, hot keys,
// Escape, the mouse, context menus, and the empty menu.
#include "tests/gui/MenuTestSupport.h"

#include <gtest/gtest.h>

namespace {

using scrivlet_test::MenuStage;

constexpr int kLeft = 37;
constexpr int kUp = 38;
constexpr int kRight = 39;
constexpr int kDown = 40;

class MenuDrivingTest : public MenuStage {};

MenuItem Item(std::string label, std::string command, std::optional<std::string> arguments) {
    MenuItem item;
    item.label = std::move(label);
    item.hotKey = 0;
    item.object = "Log";
    item.command = std::move(command);
    item.arguments = std::move(arguments);
    return item;
}

TEST_F(MenuDrivingTest, AltAndALetterOpensThatMenuAndDownEnterChooses) {
    Press(kKeyAlt);
    // Press takes the key code and the character it types, so the character 'f' reaches the open
    // menu bar along with the F key.
    Press('F', 'f'); // the letter typed with Alt must not choose a File item
    EXPECT_EQ(OpenTitle(), "File");
    EXPECT_TRUE(m_bar->IsDropped());
    // A menu opened by Alt and a letter starts with its first item highlighted, unlike a mouse
    // press on the title, which opens it with -1.
    EXPECT_EQ(m_bar->OpenMenu()->Highlighted(), 0);
    EXPECT_EQ(Focused(), "MenuBar");
    Release('F');
    Release(kKeyAlt); // Alt served with F: letting it go is no tap
    EXPECT_EQ(OpenTitle(), "File");
    EXPECT_TRUE(m_log.received.empty());

    // File's items are Open at 0, a separator at 1, then Save, SaveAs and Exit at 2 to 4, so Down
    // from 0 lands on 2.
    Tap(kDown); // the separator is skipped
    EXPECT_EQ(m_bar->OpenMenu()->Highlighted(), 2);
    Tap(kKeyEnter);
    // Choosing sends the item's command, which is recorded as MenuItem|command|arguments with -
    // for no arguments. It then closes the menus (OpenTitle reports -) and gives the focus back to
    // the document widget.
    EXPECT_EQ(m_log.received, std::vector<std::string>{"MenuItem|Save|-"});
    EXPECT_EQ(OpenTitle(), "-");
    EXPECT_EQ(Focused(), "Doc");
}

TEST_F(MenuDrivingTest, AltTapHighlightsTheFirstTitleAndALetterDropsAMenu) {
    // A tap is a press and a release of Alt with nothing in between. It highlights File's title
    // without dropping it, yet already moves the focus to the MenuBar.
    Tap(kKeyAlt);
    EXPECT_EQ(OpenTitle(), "File");
    EXPECT_FALSE(m_bar->IsDropped());
    EXPECT_EQ(Focused(), "MenuBar");
    // Edit and Empty both begin with E. The letter drops Edit, the one that comes earlier in the
    // bar (File, Edit, Tools, Empty).
    Type('e');
    EXPECT_EQ(OpenTitle(), "Edit");
    EXPECT_TRUE(m_bar->IsDropped());
    EXPECT_EQ(m_bar->OpenMenu()->Highlighted(), 0);
    // A second tap closes the menus and gives the focus back.
    Tap(kKeyAlt);
    EXPECT_EQ(OpenTitle(), "-");
    EXPECT_EQ(Focused(), "Doc");
    EXPECT_TRUE(m_log.received.empty());
}

TEST_F(MenuDrivingTest, AltTapWithinOneFrameCountsAndAltWithAnotherKeyDoesNot) {
    // Both edges of Alt are queued before a single Step, and the pair still counts as one tap.
    m_input->OnKeyDown(kKeyAlt, true);
    m_input->OnKeyUp(kKeyAlt, true);
    Step();
    EXPECT_EQ(OpenTitle(), "File");
    Tap(kKeyAlt);
    EXPECT_EQ(OpenTitle(), "-");

    // Tab pressed while Alt is held spends the Alt, so releasing it opens nothing and AltState is
    // back to 0.
    Press(kKeyAlt);
    Tap(kKeyTab);
    Release(kKeyAlt);
    EXPECT_EQ(OpenTitle(), "-");
    EXPECT_EQ(m_bar->AltState(), 0);

    // A mouse button used with Alt also spends it.
    Press(kKeyAlt);
    // The point 200,200 is away from every title, so this click only spends the held Alt.
    Button(MouseButton::Left, true, 200, 200);
    Button(MouseButton::Left, false, 200, 200);
    Release(kKeyAlt);
    EXPECT_EQ(OpenTitle(), "-");
}

TEST_F(MenuDrivingTest, UpDownOrEnterDropTheTitleChosenByATap) {
    // int{} gives the braced list a single element type; without it kKeyEnter's own type would
    // clash with the ints.
    for (const int key : {kUp, kDown, int{kKeyEnter}}) {
        SCOPED_TRACE(key);
        Tap(kKeyAlt);
        ASSERT_FALSE(m_bar->IsDropped());
        Tap(key);
        EXPECT_TRUE(m_bar->IsDropped());
        EXPECT_EQ(m_bar->OpenMenu()->Highlighted(), 0);
        EXPECT_TRUE(m_log.received.empty());
        // Escape closes everything, so each pass starts again from a closed bar.
        Tap(kKeyEscape);
        EXPECT_EQ(OpenTitle(), "-");
        EXPECT_EQ(Focused(), "Doc");
    }
}

// One walk through the menus: the keys tapped after File is opened, the title expected open
// afterwards, and the expected highlighted index, with -1 for none.
struct ArrowCase {
    std::vector<int> keys;
    const char* open;
    int highlighted;
};

TEST_F(MenuDrivingTest, ArrowsWalkTheItemsAndTheMenus) {
    // Worked case: four Downs go from 0 to 2 (skipping the separator at 1), then 3, then 4, then
    // wrap to 0. Left from File wraps to the last menu, Empty, and Empty and Tools have no items,
    // so they show -1.
    const ArrowCase cases[] = {
        {{kDown}, "File", 2},
        {{kDown, kDown, kDown, kDown}, "File", 0}, // wraps past the end
        {{kUp}, "File", 4},
        {{kRight}, "Edit", 0},
        {{kRight, kDown}, "Edit", 1},
        {{kRight, kRight, kRight, kRight}, "File", 0}, // the last menu wraps to the first
        {{kLeft}, "Empty", -1},
        {{kLeft, kLeft}, "Tools", -1},
        {{kLeft, kDown, kUp}, "Empty", -1}, // nothing to highlight: the arrows do nothing
    };
    for (const ArrowCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.keys));
        // Opening by command drops File with item 0 highlighted, the same start as Alt+F.
        m_bar->ReceiveCommand("test", "File", std::nullopt);
        for (const int key : c.keys)
            Tap(key);
        EXPECT_EQ(OpenTitle(), c.open);
        EXPECT_TRUE(m_bar->IsDropped());
        EXPECT_EQ(m_bar->OpenMenu()->Highlighted(), c.highlighted);
        // Closing after each case keeps one case's state out of the next.
        m_bar->CloseMenus();
    }
}

TEST_F(MenuDrivingTest, FromNoHighlightDownTakesTheFirstItemAndUpTheSecondToLast) {
    Menu* file = m_bar->FindMenu("File");
    const std::pair<int, int> cases[] = {{kDown, 0}, {kUp, 3}};
    for (const auto& [key, expected] : cases) {
        m_bar->ReceiveCommand("test", "File", std::nullopt);
        // Clears the 0 highlight that opening set. From there Down gives 0 and Up gives 3, not the
        // last index 4.
        file->SetHighlighted(-1);
        Tap(key);
        EXPECT_EQ(file->Highlighted(), expected) << key;
        m_bar->CloseMenus();
    }
}

TEST_F(MenuDrivingTest, AnEmptyMenuOpensWithNothingHighlightedAndIgnoresTheKeys) {
    for (const char* name : {"Empty", "Tools"}) {
        SCOPED_TRACE(name);
        // A title name opens its menu and returns a result for which IsNothing holds. Unknown
        // words get IsNull, as the LooseFocus test below shows.
        EXPECT_TRUE(m_bar->ReceiveCommand("test", name, std::nullopt).IsNothing());
        EXPECT_EQ(OpenTitle(), name);
        EXPECT_EQ(m_bar->OpenMenu()->Highlighted(), -1);
        for (const int key : {kDown, kUp, int{kKeyEnter}})
            Tap(key);
        // An empty menu has no hot keys, so 's' neither chooses anything nor switches to another
        // menu.
        Type('s');
        EXPECT_EQ(OpenTitle(), name);
        EXPECT_EQ(m_bar->OpenMenu()->Highlighted(), -1);
        // Draws the empty drop-down once while it is open, before Escape closes it.
        m_bar->Render();
        Tap(kKeyEscape);
    }
    EXPECT_TRUE(m_log.received.empty());
}

TEST_F(MenuDrivingTest, HotKeysChooseInAnyCase) {
    // The matching ignores case: 'o' and 'O' both choose Open, and 'a' and 'x' pick letters from
    // inside their labels.
    const std::pair<char, const char*> cases[] = {{'o', "MenuItem|Open|-"},
                                                  {'O', "MenuItem|Open|-"},
                                                  {'a', "MenuItem|SaveAs|-"},
                                                  {'x', "MenuItem|Exit|-"}};
    for (const auto& [typed, sent] : cases) {
        SCOPED_TRACE(typed);
        m_bar->ReceiveCommand("test", "File", std::nullopt);
        Type(typed);
        // ASSERT guards the [0] index that follows.
        ASSERT_EQ(m_log.received.size(), 1u);
        EXPECT_EQ(m_log.received[0], sent);
        EXPECT_EQ(OpenTitle(), "-");
        // Clears the log so each case checks exactly one command.
        m_log.received.clear();
    }
    // A character that is no item's hot key chooses nothing.
    m_bar->ReceiveCommand("test", "File", std::nullopt);
    // An unmatched letter leaves File open, so the user can still pick an item.
    Type('q');
    EXPECT_TRUE(m_log.received.empty());
    EXPECT_EQ(OpenTitle(), "File");
}

TEST_F(MenuDrivingTest, ShiftOrCtrlOrLosingTheWindowClosesTheMenus) {
    m_bar->ReceiveCommand("test", "Edit", std::nullopt);
    // Pressing Shift alone is enough to close an open menu.
    Press(kKeyShift);
    EXPECT_EQ(OpenTitle(), "-");
    Release(kKeyShift);
    m_bar->ReceiveCommand("test", "Edit", std::nullopt);
    // Losing the window is queued as an event and handled by the next Step.
    m_input->OnFocusLost();
    Step();
    EXPECT_EQ(OpenTitle(), "-");
    EXPECT_EQ(Focused(), "Doc");
}

TEST_F(MenuDrivingTest, TheMouseHighlightsDropsAndChooses) {
    // Hovering a title highlights it but neither drops it nor takes the focus.
    Hover(TitleX("Edit"), TitleY());
    EXPECT_EQ(OpenTitle(), "Edit");
    EXPECT_FALSE(m_bar->IsDropped());
    EXPECT_EQ(Focused(), "Doc");
    Hover(200, 200);
    EXPECT_EQ(OpenTitle(), "-");

    // A press on a title drops it with nothing highlighted and moves the focus to the bar.
    Button(MouseButton::Left, true, TitleX("File"), TitleY());
    EXPECT_EQ(OpenTitle(), "File");
    EXPECT_TRUE(m_bar->IsDropped());
    EXPECT_EQ(m_bar->OpenMenu()->Highlighted(), -1);
    EXPECT_EQ(Focused(), "MenuBar");
    // Releasing over the title that just opened chooses nothing.
    Button(MouseButton::Left, false, TitleX("File"), TitleY());
    EXPECT_TRUE(m_log.received.empty());

    // Moving to another title while dropped drops that one.
    Hover(TitleX("Edit"), TitleY());
    EXPECT_EQ(OpenTitle(), "Edit");
    EXPECT_TRUE(m_bar->IsDropped());
    const Menu& edit = *m_bar->OpenMenu();
    // x is 10 pixels inside the drop-down's left edge, and ItemY gives the row of Redo at index 1.
    const int x = edit.X() + 10;
    Hover(x, ItemY(edit, 1));
    EXPECT_EQ(edit.Highlighted(), 1);
    EXPECT_TRUE(m_bar->MenuContains(x, ItemY(edit, 1)));
    // A full click on the highlighted item sends its command and closes the menus.
    Button(MouseButton::Left, true, x, ItemY(edit, 1));
    Button(MouseButton::Left, false, x, ItemY(edit, 1));
    EXPECT_EQ(m_log.received, std::vector<std::string>{"MenuItem|Redo|-"});
    EXPECT_EQ(OpenTitle(), "-");
    EXPECT_EQ(Focused(), "Doc");
}

TEST_F(MenuDrivingTest, ClickingTheDroppedTitleOrOutsideCloses) {
    Click(TitleX("File"), TitleY());
    ASSERT_TRUE(m_bar->IsDropped());
    // Pressing the title of the menu that is already dropped closes it on the press, before any
    // release.
    Button(MouseButton::Left, true, TitleX("File"), TitleY());
    EXPECT_EQ(OpenTitle(), "-");
    Button(MouseButton::Left, false, TitleX("File"), TitleY());

    Click(TitleX("File"), TitleY());
    ASSERT_TRUE(m_bar->IsDropped());
    // The click outside belongs to the menus: it only closes them.
    EXPECT_TRUE(m_bar->MenuContains(300, 200));
    Click(300, 200);
    EXPECT_EQ(OpenTitle(), "-");
    EXPECT_EQ(Focused(), "Doc");
    EXPECT_FALSE(m_bar->MenuContains(300, 200));
    EXPECT_TRUE(m_log.received.empty());
}

TEST_F(MenuDrivingTest, AContextMenuOpensAtThePointChoosesAndClosesOnAClickOutside) {
    // The test owns the context menu. Its items are built by Item, so their commands land in
    // m_log.
    Menu context("Doc Context Menu", &m_doc, &m_keys);
    context.AddItem(Item("Cut", "Cut", std::nullopt));
    context.AddItem(Item("Paste", "Paste", "clip=1"));

    // The press alone does not request a context menu. The release, handled in Frame, does.
    Button(MouseButton::Right, true, 100, 100);
    EXPECT_FALSE(Menu::IsRequestedFor(m_doc));
    m_input->OnButton(MouseButton::Right, false);
    Frame();
    EXPECT_TRUE(Menu::IsRequestedFor(m_doc));
    // The menu opens with its top-left corner at the given point, its first item highlighted and
    // the focus on the bar.
    m_bar->ShowContextMenu(context, 100, 100);
    EXPECT_EQ(m_bar->ContextMenu(), &context);
    EXPECT_EQ(context.X(), 100);
    EXPECT_EQ(context.Y(), 100);
    EXPECT_EQ(context.Highlighted(), 0);
    EXPECT_EQ(Focused(), "MenuBar");
    Tap(kDown);
    Tap(kKeyEnter);
    // The arguments given to the item travel with the command.
    EXPECT_EQ(m_log.received, std::vector<std::string>{"MenuItem|Paste|clip=1"});
    EXPECT_EQ(m_bar->ContextMenu(), nullptr);
    EXPECT_EQ(Focused(), "Doc");

    // The context-menu key asks for it while the widget has the focus.
    m_input->OnKeyDown(93, false);
    m_input->OnKeyUp(93, false);
    Frame();
    EXPECT_TRUE(Menu::IsRequestedFor(m_doc));

    // The point 10,200 lies outside the context menu, yet MenuContains still claims it, so the
    // press only closes the menu.
    m_bar->ShowContextMenu(context, 100, 100);
    EXPECT_TRUE(m_bar->MenuContains(10, 200));
    Button(MouseButton::Left, true, 10, 200);
    EXPECT_EQ(m_bar->ContextMenu(), nullptr);
    EXPECT_EQ(Focused(), "Doc");
    Button(MouseButton::Left, false, 10, 200);
    // Still one entry: the closing click sent no command.
    EXPECT_EQ(m_log.received.size(), 1u);
}

TEST_F(MenuDrivingTest, AltGrCharactersAreTypedAndOpenNoMenu) {
    // The window drops AltGr itself: its characters arrive with their key and no Alt.
    for (const char c : std::string("@{[\\")) {
        // Q is pressed without Alt, so the characters go to the document as text and drop no menu.
        m_input->OnKeyDown('Q', false);
        m_input->OnCharacter(static_cast<unsigned char>(c));
        Step();
        Release('Q');
    }
    EXPECT_EQ(OpenTitle(), "-");
    EXPECT_EQ(m_doc.Take(), (std::vector<std::string>{"insert_text @", "insert_text {",
                                                      "insert_text [", "insert_text \\"}));
}

TEST_F(MenuDrivingTest, TheMenusRegisterAltAndTheirFirstCharacter) {
    std::vector<std::string> shortcuts;
    // Each shortcut is written as key/modifiers object command @focus, to compare the whole
    // registration in one go.
    for (const KeyboardShortcut& s : m_keys.Shortcuts())
        shortcuts.push_back(std::to_string(s.key) + "/" + std::to_string(s.modifiers) + " " +
                            s.object + " " + s.command + " @" + s.focus);
    // Edit and Empty register the same code, and that clash is the single warning box.
    EXPECT_EQ(shortcuts, (std::vector<std::string>{
                             "70/2 MenuBar File @global", "69/2 MenuBar Edit @global",
                             "84/2 MenuBar Tools @global", "69/2 MenuBar Empty @global"}));
    // Two menus on one letter are worth a warning.
    EXPECT_EQ(m_boxes->boxes.size(), 1u);
}

TEST_F(MenuDrivingTest, LooseFocusClosesAndUnknownWordsAreNotUnderstood) {
    // Title lookup ignores case, so edit opens Edit.
    m_bar->ReceiveCommand("test", "edit", std::nullopt);
    EXPECT_EQ(OpenTitle(), "Edit");
    // LooseFocus closes the menus and returns the focus, yet its result is null, the same as for
    // the unknown word Help.
    EXPECT_TRUE(m_bar->ReceiveCommand("test", "LooseFocus", std::nullopt).IsNull());
    EXPECT_EQ(OpenTitle(), "-");
    EXPECT_EQ(Focused(), "Doc");
    EXPECT_TRUE(m_bar->ReceiveCommand("test", "Help", std::nullopt).IsNull());
}

TEST_F(MenuDrivingTest, TheBarIsFoundByNameOrReportedMissing) {
    // Find reaches the bar through the GUI's root.
    EXPECT_EQ(MenuBar::Find(), m_bar.get());
    // With the document as root, no bar is found.
    m_gui.SetRoot(&m_doc);
    EXPECT_EQ(MenuBar::Find(), nullptr);
    // Box 0 is the letter-clash warning raised when the stage loaded its menus, so the missing-bar
    // error is box 1.
    ASSERT_EQ(m_boxes->boxes.size(), 2u);
    EXPECT_EQ(m_boxes->boxes[1], "Serious Error|Menu bar does not exist\nDo you want to quit?");
}

} // namespace
