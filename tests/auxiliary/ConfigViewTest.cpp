#include "gui/GuiTestSupport.h"

#include "auxiliary/ConfigView.h"
#include "core/CommandSender.h"
#include "core/PrefsManager.h"
#include "document/Document.h"
#include "document/DocumentEnvironment.h"
#include "document/EditSettings.h"
#include "gui/GuiManager.h"
#include "platform/BitmapWriter.h"
#include "platform/Font.h"
#include "platform/PixelRows.h"
#include "syntax/HighlighterLanguage.h"
#include "syntax/LanguageRegistry.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Documents may take the languages of the test registry.
class KnownLanguages : public DocumentEnvironment {
public:
    bool LanguageExists(std::string_view name) override { return name == "Python" || name == "C"; }
};

// The router's view of the widgets: the settings view alone, with nothing recorded.
class ViewDirectory : public WidgetDirectory, private CommandRecorder {
public:
    CommandReceiver* GetWidgetByName(std::string_view name) override {
        return view ? view->GetWidgetByName(name) : nullptr;
    }
    CommandRecorder* GetCommandHistory() override { return this; }
    Widget* view = nullptr;

private:
    void Record(std::string_view, std::string_view, std::string_view, CommandArgs) override {}
};

std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The settings view over a store read from a file in a temporary folder and two languages, C
// and Python; Python's syntax file sets its own "TabsAsSpaces".
class ConfigViewTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        m_path = m_folder.Write("local_settings.txt", "# my settings\nTabSize = 4\n");
        ASSERT_TRUE(m_prefs.LoadSettings(m_path));
        g_app.prefsManager = &m_prefs;
        for (const char* name : {"C", "Python"}) {
            auto language = std::make_unique<HighlighterLanguage>();
            language->SetName(name);
            m_languages.Add(std::move(language));
        }
        m_prefs.SetLanguageFileValue("TabsAsSpaces", "Python", "0");
        m_previousEnvironment = SetDocumentEnvironment(&m_environment);
        m_view = std::make_unique<ConfigView>(nullptr, m_prefs, &m_languages);
        m_view->SetRect(0, 0, 500, 200);
        m_directory.view = m_view.get();
        CommandSender::SetWidgetDirectory(&m_directory);
    }
    void TearDown() override {
        CommandSender::SetWidgetDirectory(nullptr);
        m_view.reset();
        SetDocumentEnvironment(m_previousEnvironment);
        g_app.prefsManager = nullptr;
        GuiTest::TearDown();
    }

    int RowOf(std::string_view name) const {
        const auto& rows = m_view->Rows();
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].name == name)
                return static_cast<int>(i);
        ADD_FAILURE() << "no row " << name;
        return 0;
    }
    std::string Shown(std::string_view name) const {
        return m_view->ValueText(m_view->Rows()[static_cast<size_t>(RowOf(name))]);
    }
    // Selects the row, opens the box, replaces its text and commits, as the user does.
    void Edit(std::string_view name, std::string_view text) {
        m_view->Select(RowOf(name));
        m_view->StartEdit();
        m_view->Box().ReceiveCommand("test", "selectAll", {});
        m_view->Box().ReceiveCommand("test", "delete", {});
        // The keyboard sends one character per command.
        for (const char c : text)
            m_view->ReceiveCommand("Keyboard", "insert_text", std::string_view(&c, 1));
        m_view->ReceiveCommand("EditBox", "EditBoxReturn", {});
    }

    TempFolder m_folder;
    std::string m_path;
    PrefsManager m_prefs;
    LanguageRegistry m_languages;
    KnownLanguages m_environment;
    DocumentEnvironment* m_previousEnvironment = nullptr;
    std::unique_ptr<ConfigView> m_view;
    ViewDirectory m_directory;
};

TEST_F(ConfigViewTest, ListsEverySettingSortedWithOneRowPerLanguage) {
    const auto& rows = m_view->Rows();
    std::vector<std::string> names;
    for (const ConfigView::Row& row : rows)
        if (!row.language)
            names.push_back(row.name);
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end(), [](const auto& a, const auto& b) {
        return CompareKeysNoCase(a, b) < 0;
    }));
    EXPECT_EQ(names.size(), static_cast<size_t>(m_prefs.Items().Count()));
    const int tabSize = RowOf("TabSize");
    struct Expect {
        int row;
        std::string name;
        bool language;
    };
    const Expect expected[] = {{tabSize, "TabSize", false},
                               {tabSize + 1, "TabSize.C", true},
                               {tabSize + 2, "TabSize.Python", true}};
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.name);
        EXPECT_EQ(rows[static_cast<size_t>(e.row)].name, e.name);
        EXPECT_EQ(rows[static_cast<size_t>(e.row)].language, e.language);
    }
    // A setting without per-language values has no language rows.
    EXPECT_FALSE(rows[static_cast<size_t>(RowOf("MainFontName") + 1)].language);
}

TEST_F(ConfigViewTest, ValuesShownForGlobalAndLanguageRows) {
    const struct {
        const char* name;
        const char* shown;
    } cases[] = {
        {"TabSize", "4"},        {"TabSize.Python", "-"},     {"TabsAsSpaces.Python", "0"},
        {"TabsAsSpaces.C", "-"}, {"MainFontName", "Courier"}, {"GuiFrameColour", "null"},
        {"ScrollRate", "1.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Shown(c.name), c.shown) << c.name;
}

// The values drawn are kept between frames and made again after any change to the settings,
// whichever way it is made.
TEST_F(ConfigViewTest, KeptValuesFollowEveryKindOfChange) {
    const auto drawn = [this](std::string_view name) {
        return m_view->ValueTexts()[static_cast<size_t>(RowOf(name))];
    };
    const struct {
        const char* what;
        std::function<void()> change;
        const char* row;
        const char* shown;
    } cases[] = {
        {"a value set by name", [this] { m_prefs.SetValue("TabSize", "7"); }, "TabSize", "7"},
        {"an item given a value as text",
         [this] { m_prefs.FindItem("ScrollRate")->FromString("2.5"); }, "ScrollRate", "2.50"},
        {"an integer set", [this] { m_prefs.SetInt("TabSize", 9); }, "TabSize", "9"},
        {"a language value made", [this] { m_prefs.SetValue("TabSize.C", "3"); }, "TabSize.C", "3"},
        {"the global value now the language's", [this] { m_prefs.SetValue("TabSize", "3"); },
         "TabSize.C", "-"},
        {"a language value removed",
         [this] {
             m_prefs.SetValue("TabSize", "5");
             m_prefs.RemoveItem("TabSize.C");
         },
         "TabSize.C", "-"},
        {"a syntax file's value", [this] { m_prefs.SetLanguageFileValue("TabSize", "C", "6"); },
         "TabSize.C", "6"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::string> before = m_view->ValueTexts();
        EXPECT_EQ(m_view->ValueTexts(), before);
        c.change();
        EXPECT_EQ(drawn(c.row), c.shown);
        EXPECT_EQ(drawn(c.row), Shown(c.row));
    }
}

// The rows drawn frame after frame follow a changed value and a changed font: the view draws
// the pixels a view made afresh draws.
TEST_F(ConfigViewTest, DrawnRowsFollowChangesOfValueAndFont) {
    Font* const usual = g_app.propFont;
    Font other;
    const struct {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"a value set", [this] { m_prefs.SetValue("TabSize", "7"); }},
        {"a language value made", [this] { m_prefs.SetValue("TabSize.C", "3"); }},
        {"another font",
         [&] {
             ASSERT_TRUE(other.Create("Tahoma", 9, false));
             g_app.propFont = &other;
         }},
        {"the font made again in another size",
         [&] { ASSERT_TRUE(other.Create("Tahoma", 7, false)); }},
    };
    // Tall enough for every row in the largest font.
    const int height = static_cast<int>(m_view->Rows().size()) * 20;
    m_view->SetRect(0, 0, 500, height);
    Surface& surface = GetSurface();
    surface.Resize(500, height);
    const auto drawn = [&](ConfigView& view) {
        surface.Fill(0);
        view.Render();
        return std::vector<uint32_t>(surface.Pixels(),
                                     surface.Pixels() + static_cast<size_t>(500) * height);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint32_t> before = drawn(*m_view);
        c.change();
        const std::vector<uint32_t> after = drawn(*m_view);
        EXPECT_FALSE(after == before);
        ConfigView fresh(nullptr, m_prefs, &m_languages);
        fresh.SetRect(0, 0, 500, height);
        EXPECT_TRUE(after == drawn(fresh));
    }
    g_app.propFont = usual;
}

TEST_F(ConfigViewTest, TabSizeGlobalAndPerLanguageReachAnOpenDocument) {
    Document python;
    ASSERT_TRUE(python.SetLanguage("Python"));
    Document c;
    ASSERT_TRUE(c.SetLanguage("C"));
    struct Step {
        const char* row;
        const char* text;
        int python;
        int c;
        const char* pythonRow;
    };
    const Step steps[] = {
        {"TabSize", "8", 8, 8, "-"},
        {"TabSize.Python", "3", 3, 8, "3"},
        {"TabSize", "6", 3, 6, "3"},
        // Giving the language the global value shows "-" again.
        {"TabSize.Python", "6", 6, 6, "-"},
        {"TabSize.Python", "2", 2, 6, "2"},
        // An empty value goes back to the global one.
        {"TabSize.Python", "", 6, 6, "-"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.row) + " = " + step.text);
        Edit(step.row, step.text);
        EXPECT_FALSE(m_view->IsEditing());
        EXPECT_EQ(EditSettings::TabSize(python), step.python);
        EXPECT_EQ(EditSettings::TabSize(c), step.c);
        EXPECT_EQ(Shown("TabSize.Python"), step.pythonRow);
    }
    EXPECT_EQ(m_prefs.FindItem("TabSize.Python"), nullptr);
}

TEST_F(ConfigViewTest, TypedValuesAreReadLikeTheSettingsFile) {
    struct Case {
        const char* row;
        const char* text;
        const char* shown;
    };
    const Case cases[] = {
        {"TabSize", "99", "16"},
        {"TabSize", "-5", "1"},
        {"TabSize", "  7", "7"},
        // Not a number: the value stays as it was.
        {"TabSize", "wide", "7"},
        {"TabSize.C", "0", "1"},
        // Text that looks like a format is stored and shown as typed.
        {"PropFontName", "%s%n%x", "%s%n%x"},
        {"GuiFrameColour", "red", "red"},
        // Clearing a string stores null; clearing a number gives its minimum.
        {"MainFontName", "", "null"},
        {"TabSize", "", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.row) + " = '" + c.text + "'");
        Edit(c.row, c.text);
        EXPECT_EQ(Shown(c.row), c.shown);
    }
    EXPECT_FALSE(m_prefs.GetStringValue("MainFontName").has_value());
}

TEST_F(ConfigViewTest, ColoursTakeEffectAtOnce) {
    GuiManager manager;
    g_app.guiManager = &manager;
    struct Case {
        const char* text;
        Colour frame;
    };
    // A component that is not a number reads as 0.
    const Case cases[] = {{"10,200,30", {10, 200, 30, 255}}, {"red,7,8", {0, 7, 8, 255}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Edit("GuiFrameColour", c.text);
        const Colour& frame = manager.GetColour(GuiColour::Frame);
        EXPECT_EQ(ToPixel(frame), ToPixel(c.frame));
    }
    g_app.guiManager = nullptr;
}

TEST_F(ConfigViewTest, ASyntaxFileValueIsOverriddenByClearingTheRow) {
    // Python's syntax file says TabsAsSpaces 0; a value typed for Python wins, and clearing it
    // gives Python the global value rather than the syntax file's.
    Edit("TabsAsSpaces.Python", "2");
    EXPECT_EQ(m_prefs.GetInt("TabsAsSpaces", "Python"), 2);
    Edit("TabsAsSpaces.Python", "");
    EXPECT_EQ(m_prefs.GetInt("TabsAsSpaces", "Python"), 1);
    EXPECT_EQ(Shown("TabsAsSpaces.Python"), "-");
}

TEST_F(ConfigViewTest, TheFileAfterAnEditKeepsCommentsAndGainsTheValues) {
    Edit("TabSize", "8");
    Edit("TabSize.Python", "2");
    const std::string text = ReadWhole(m_path);
    EXPECT_EQ(text.rfind("# my settings\n", 0), 0u) << text;
    EXPECT_NE(text.find("TabSize = 8\n"), std::string::npos) << text;
    EXPECT_NE(text.find("TabSize.Python = 2\n"), std::string::npos) << text;
    // Back to the global value: the language's line goes.
    Edit("TabSize.Python", "");
    EXPECT_EQ(ReadWhole(m_path).find("TabSize.Python"), std::string::npos);
    PrefsManager reread;
    ASSERT_TRUE(reread.LoadSettings(m_path));
    EXPECT_EQ(reread.GetInt("TabSize", "Python"), 8);
}

TEST_F(ConfigViewTest, ReturnCommitsWithoutOpeningTheBoxAgain) {
    m_gui.SetFocus(m_view.get());
    m_view->Select(RowOf("TabSize"));
    // Return opens the box on the selected row.
    m_input->OnKeyDown(kKeyEnter, false);
    Frame();
    m_view->Advance();
    ASSERT_TRUE(m_view->IsEditing());
    m_input->OnKeyUp(kKeyEnter, false);
    Frame();
    m_view->Advance();
    m_view->Box().ReceiveCommand("test", "selectAll", {});
    m_view->ReceiveCommand("Keyboard", "insert_text", std::string_view("5"));
    // The Return typed into the box commits (the key map sends it before the tree advances);
    // the same frame's key press must not reopen the box.
    m_input->OnKeyDown(kKeyEnter, false);
    Frame();
    m_view->ReceiveCommand("Keyboard", "insert_text", std::string_view("\r"));
    m_view->Advance();
    EXPECT_FALSE(m_view->IsEditing());
    EXPECT_EQ(m_prefs.GetInt("TabSize"), 5);
}

TEST_F(ConfigViewTest, ClicksSelectThenEditAndCommandsScroll) {
    const int line = m_view->RowHeight();
    // A click on another row selects it; a click on the selected row edits it.
    ClickAt(20, 2 + 3 * line + 3);
    ReleaseAt(20, 2 + 3 * line + 3);
    m_view->Advance();
    EXPECT_EQ(m_view->Selected(), 3);
    EXPECT_FALSE(m_view->IsEditing());
    ClickAt(20, 2 + 3 * line + 3);
    ReleaseAt(20, 2 + 3 * line + 3);
    m_view->Advance();
    EXPECT_TRUE(m_view->IsEditing());
    // A click on another row ends the edit without storing it.
    ClickAt(20, 2 + line + 3);
    ReleaseAt(20, 2 + line + 3);
    m_view->Advance();
    EXPECT_FALSE(m_view->IsEditing());
    EXPECT_EQ(m_view->Selected(), 1);

    const float range =
        static_cast<float>(static_cast<int>(m_view->Rows().size()) * line - (200 - 30));
    struct Step {
        const char* command;
        const char* argument;
        float target;
    };
    const Step steps[] = {
        {"VScroll", "40", 40.0f},
        {"VScroll", "-100", 0.0f},
        {"PageDown", nullptr, 200.0f},
        {"PageUp", nullptr, 0.0f},
        {"VScroll", "100000", range},
        {"CursorUp", nullptr, range}, // the selection (row 1) is above: it is brought into view
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.command);
        const CommandArgs argument =
            step.argument ? CommandArgs(step.argument) : CommandArgs(std::nullopt);
        EXPECT_EQ(m_view->ReceiveCommand("test", step.command, argument), CommandResult::Nothing());
        if (std::string_view(step.command) != "CursorUp") {
            EXPECT_FLOAT_EQ(m_view->ScrollTarget(), step.target);
        }
    }
    EXPECT_EQ(m_view->Selected(), 0);
    EXPECT_FLOAT_EQ(m_view->ScrollTarget(), 0.0f);
    EXPECT_EQ(m_view->ReceiveCommand("Script", "Select", std::string_view("tabsize.python")),
              CommandResult::Nothing());
    EXPECT_EQ(m_view->Selected(), RowOf("TabSize.Python"));
    EXPECT_TRUE(m_view->ReceiveCommand("test", "Frobnicate", {}).IsNull());
    EXPECT_EQ(m_view->GetWidgetByName("editbox"), &m_view->Box());
}

// The view drawn band by band, or by any of the pixel loops, gives the pixels of drawing it whole
// (one band the height of the view), for bands cutting through rows anywhere, scrolled to part of a
// row, with the selection, an open edit box, and the view placed off the surface's origin or cut by
// the surface's edge.
TEST_F(ConfigViewTest, BandsOfAnyHeightDrawThePixelsOfTheWholeView) {
    struct State {
        const char* name;
        ClipRect rect;
        std::function<void(ConfigView&)> prepare;
        int fontPoints = 0; // a smaller face, whose rows the edit box overhangs; 0: the usual one
    };
    const auto scrollTo = [](ConfigView& view, const char* pixels) {
        view.ReceiveCommand("test", "VScroll", std::string_view(pixels));
        // Frames of 50 ms while the view scrolls smoothly to its target.
        g_frameTime = 0.05;
        for (int i = 0; i < 40; ++i)
            view.Advance();
        g_frameTime = 0.0;
    };
    const std::vector<State> states = {
        {"at the top", {0, 0, 500, 200}, [](ConfigView&) {}},
        {"scrolled into a row",
         {7, 5, 480, 170},
         [&](ConfigView& view) {
             view.Select(3);
             scrollTo(view, "23");
         }},
        {"editing a language row",
         {3, 11, 460, 150},
         [&](ConfigView& view) {
             view.Select(RowOf("TabSize.Python"));
             scrollTo(view, "5");
             view.StartEdit();
             view.Box().ReceiveCommand("test", "insert_text", std::string_view("7"));
             view.Advance();
         }},
        {"cut by the surface's edge",
         {40, 120, 500, 200},
         [&](ConfigView& view) {
             view.Select(6);
             scrollTo(view, "61");
         }},
        {"editing in small rows",
         {0, 0, 500, 200},
         [&](ConfigView& view) {
             view.Select(5);
             view.StartEdit();
             view.Advance();
         },
         5},
    };
    Surface& surface = GetSurface();
    const auto paint = [&] {
        surface.SetClip({0, 0, surface.Width(), surface.Height()});
        for (int y = 0; y < surface.Height(); ++y)
            for (int x = 0; x < surface.Width(); ++x)
                surface.Row(y)[x] = static_cast<uint32_t>(x * 0x010203 + y * 0x030201) & 0xFFFFFF;
    };
    const auto pixels = [&] {
        return std::vector<uint32_t>(surface.Pixels(),
                                     surface.Pixels() +
                                         static_cast<size_t>(surface.Width()) * surface.Height());
    };
    surface.Resize(520, 260);
    for (const State& state : states) {
        SCOPED_TRACE(state.name);
        Font smaller;
        Font* const usual = g_app.propFont;
        if (state.fontPoints > 0) {
            ASSERT_TRUE(smaller.Create("Tahoma", state.fontPoints, false));
            g_app.propFont = &smaller;
        }
        ConfigView view(nullptr, m_prefs, &m_languages);
        view.SetRect(state.rect.x, state.rect.y, state.rect.width, state.rect.height);
        m_gui.SetFocus(&view);
        view.Advance();
        state.prepare(view);
        paint();
        view.RenderBands(view.Height());
        const std::vector<uint32_t> whole = pixels();
        const int line = view.RowHeight();
        for (const int band : {1, 2, 5, line - 1, line, line + 3, 3 * line, 8 * line}) {
            SCOPED_TRACE("bands of " + std::to_string(band));
            paint();
            view.RenderBands(band);
            const std::vector<uint32_t> banded = pixels();
            int wrong = 0;
            for (size_t i = 0; i < whole.size(); ++i)
                wrong += whole[i] != banded[i];
            EXPECT_EQ(wrong, 0);
        }
        paint();
        view.Render();
        EXPECT_TRUE(pixels() == whole);
        // Every way the processor has of filling and blending gives the same pixels as well.
        for (const PixelPath path : AvailablePixelPaths()) {
            SCOPED_TRACE("pixel path " + std::to_string(static_cast<int>(path)));
            const PixelPath before = UsePixelPath(path);
            paint();
            view.Render();
            UsePixelPath(before);
            EXPECT_TRUE(pixels() == whole);
        }
        g_app.propFont = usual;
    }
    m_gui.SetFocus(nullptr);
}

// The picture build/settings-view.bmp: the view with a language row being edited.
TEST_F(ConfigViewTest, Picture) {
    Surface& surface = GetSurface();
    surface.Resize(520, 220);
    surface.Fill(0);
    m_view->SetRect(10, 10, 500, 200);
    m_gui.SetFocus(m_view.get());
    Edit("TabSize.Python", "2");
    m_view->Select(RowOf("TabSize.C"));
    m_view->StartEdit();
    m_view->Box().ReceiveCommand("test", "insert_text", std::string_view("3"));
    // Frames of 50 ms while the view scrolls smoothly to the selected row.
    g_frameTime = 0.05;
    for (int i = 0; i < 40; ++i) {
        Wait(0.05);
        Frame();
        m_view->Advance();
    }
    g_frameTime = 0.0;
    EXPECT_FLOAT_EQ(m_view->ScrollPosition(), m_view->ScrollTarget());
    EXPECT_GT(m_view->ScrollTarget(), 0.0f);
    m_view->Render();
    EXPECT_NE(Pixel(12, 12), 0u);
    const std::string path = std::string(SCRIVLET_BINARY_DIR) + "/settings-view.bmp";
    std::string error;
    ASSERT_TRUE(WriteSurfaceBitmap(surface, path, error)) << error;
    std::printf("picture: %s\n", path.c_str());
}

} // namespace
