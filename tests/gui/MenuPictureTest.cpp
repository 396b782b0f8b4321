// What the menus look like: the titles with their first letters underlined, the open title on the
// selection colour, and the drop-down with its highlighted item, hot-key underlines, separators
// and the keys beside the items. Writes build/menus.bmp for people to look at.
#include "platform/BitmapWriter.h"
#include "platform/Drawing.h"
#include "platform/Font.h"
#include "platform/TextDrawing.h"
#include "tests/gui/MenuTestSupport.h"

#include <gtest/gtest.h>

namespace {

class MenuPictureTest : public scrivlet_test::MenuStage {
protected:
    void SetUp() override {
        MenuStage::SetUp();
        GetSurface().Resize(480, 320);
        m_keys.LoadText("key=Ctrl+S object=Log command=Save\nkey=Ctrl+Shift+S object=Log "
                        "command=SaveAs\n",
                        "keys.txt");
        m_shipped = std::make_unique<MenuBar>(nullptr, &m_shippedKeys);
        m_shippedKeys.LoadFile(SCRIVLET_SOURCE_DIR "/data/config_keys.txt");
        m_shipped->LoadFile(SCRIVLET_SOURCE_DIR "/data/config_menus.txt");
        m_shipped->SetRect(4, 4, 472, m_shipped->Height());
    }
    void Clear() { FillBox(0, 0, 480, 320, m_gui.GetColour(GuiColour::WindowBackground)); }

    KeyboardShortcutManager m_shippedKeys;
    std::unique_ptr<MenuBar> m_shipped;
};

TEST_F(MenuPictureTest, TheShippedFileMenuOpen) {
    m_gui.SetRoot(m_shipped.get());
    m_shipped->ReceiveCommand("test", "File", std::nullopt);
    Clear();
    m_shipped->Render();
    std::string error;
    ASSERT_TRUE(WriteSurfaceBitmap(GetSurface(), SCRIVLET_BINARY_DIR "/menus.bmp", error)) << error;

    const Menu& file = *m_shipped->OpenMenu();
    const int f = g_app.propFont->Height();
    // The open title stands on the selection colour; the first item is highlighted.
    EXPECT_EQ(Pixel(file.TitleLeft() - 7, 3), ColourPixel(GuiColour::Selection));
    EXPECT_EQ(Pixel(file.X() - 5, file.Y() + 5), ColourPixel(GuiColour::FrameShade0));
    // The second item is on the frame colour, and the bevel's light edge runs down the left.
    const int second = file.Y() + 4 + file.Items()[1].offset;
    EXPECT_EQ(Pixel(file.X() - 5, second + 1), ColourPixel(GuiColour::Frame));
    EXPECT_EQ(Pixel(file.X() - 8, second), ColourPixel(GuiColour::FrameShade0));
    // "New" has its N underlined, the width of the N, in the text frame colour.
    const int nWidth = GetTextWidth(*g_app.propFont, "N");
    const int underline = file.Y() + 4 + f;
    EXPECT_EQ(Pixel(file.X() + 2, underline), ColourPixel(GuiColour::TextFrame));
    EXPECT_EQ(Pixel(file.X() + 1 + nWidth, underline), ColourPixel(GuiColour::TextFrame));
    EXPECT_NE(Pixel(file.X() + 2 + nWidth, underline), ColourPixel(GuiColour::TextFrame));
    // A separator is an etched line: dark above light.
    int separator = -1;
    for (int i = 0; i < file.ItemCount(); ++i)
        if (!file.Items()[static_cast<size_t>(i)].IsChoosable()) {
            separator = i;
            break;
        }
    ASSERT_NE(separator, -1);
    const int etched = file.Y() + file.Items()[static_cast<size_t>(separator)].offset + 7;
    EXPECT_EQ(Pixel(file.X() + 10, etched), ColourPixel(GuiColour::FrameShade2));
    EXPECT_EQ(Pixel(file.X() + 10, etched + 1), ColourPixel(GuiColour::FrameShade0));
}

TEST_F(MenuPictureTest, AnItemWithoutAHotKeyHasNoUnderline) {
    m_bar->LoadText("menu=Plain label=Nothing object=Log command=Plain\n", "more.txt");
    m_bar->SetRect(4, 4, 472, m_bar->Height());
    m_bar->ReceiveCommand("test", "Plain", std::nullopt);
    m_bar->OpenMenu()->SetHighlighted(-1);
    Clear();
    m_bar->Render();
    const Menu& menu = *m_bar->OpenMenu();
    const int row = menu.Y() + 4 + g_app.propFont->Height();
    const int width = GetTextWidth(*g_app.propFont, "Nothing");
    for (int x = menu.X() + 2; x < menu.X() + 2 + width; ++x)
        EXPECT_NE(Pixel(x, row), ColourPixel(GuiColour::TextFrame)) << x;
}

TEST_F(MenuPictureTest, RenderingTwiceDrawsTheSamePixels) {
    m_bar->ReceiveCommand("test", "File", std::nullopt);
    Clear();
    m_bar->Render();
    std::vector<uint32_t> first;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 400; ++x)
            first.push_back(Pixel(x, y));
    m_bar->Render();
    size_t i = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 400; ++x)
            ASSERT_EQ(Pixel(x, y), first[i++]) << x << "," << y;
}

} // namespace
