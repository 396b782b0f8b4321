// The picture to look at after a change to the document view: a coloured C file with a selection,
// the caret on a brace, a bookmark-free gutter, both scroll bars and the status line below it.
// Written to build/docview.bmp.
#include "DocViewTestSupport.h"
#include "gui/StatusBar.h"
#include "platform/BitmapWriter.h"
#include "views/DocViewStatusInfo.h"

#include <cstdio>
#include <string>

namespace {

using viewtest::DocViewTest;
using DocViewPicture = DocViewTest;

const char* const kSource = R"(/* A small C file for the picture:
   keywords, numbers, strings and comments. */
#include <stdio.h>

static const char *greeting = "hello, world";

int count_words(const char *text)
{
	int words = 0;   
	int inside = 0;
	for (; *text != '\0'; ++text) {
		if (*text == ' ' || *text == '\t') {
			inside = 0;
		} else if (!inside) {
			inside = 1;
			++words; // a new word starts here
		}
	}
	return words;
}

int main(void)
{
	printf("%s has %d words\n", greeting, count_words(greeting));
	return 0x2A - 42;
}
)";

TEST_F(DocViewPicture, ACFileWithSelectionAndCaret) {
    m_prefs->SetInt("DisplayTabs", 2);
    Surface& surface = GetSurface();
    surface.Resize(640, 440);
    surface.Fill(0);
    // The cell of the main font, as the editor runs.
    DocView view(nullptr);
    view.GetDocument().InsertBlock(0, 0, kSource);
    ASSERT_TRUE(view.GetDocument().SetLanguage("C"));
    view.SetRect(0, 0, 640, 440 - StatusBar::kHeight);
    m_gui.SetFocus(&view);
    m_gui.SetCurrentDocView(&view);
    DocumentCursor& cursor = view.GetDocument().Cursor();
    cursor = DocumentCursor{};
    // "count_words(greeting" selected on the printf line; the caret at its end, before the ')'
    // whose partner is marked too.
    cursor.anchorX = 38;
    cursor.anchorY = 23;
    cursor.x = 59;
    cursor.y = 23;
    cursor.selectionActive = true;
    Frame();
    view.Advance();
    view.Render();

    StatusBar status(nullptr, 640);
    DocViewStatusInfo info;
    status.SetInfo(&info);
    status.SetRect(0, 440 - StatusBar::kHeight, 640, StatusBar::kHeight);
    status.Render();
    status.SetInfo(nullptr);
    m_gui.SetCurrentDocView(nullptr);

    const std::string path = std::string(SCRIVLET_BINARY_DIR) + "/docview.bmp";
    std::string error;
    ASSERT_TRUE(WriteSurfaceBitmap(surface, path, error)) << error;
    std::printf("picture: %s\n", path.c_str());
    // The selection's fill shows on its line, brightened as short selections are.
    const Colour fill = m_gui.GetColour(GuiColour::Selection) * (1.6 - 21 * 0.025);
    const int top = 23 * view.LineHeight() + 1;
    int selected = 0;
    for (int x = 0; x < 640; ++x)
        selected += Pixel(x, top) == ToPixel(fill);
    EXPECT_GE(selected, 21 * view.CharWidth()) << "a few pixels may be ink";
    EXPECT_LE(selected, 21 * view.CharWidth() + 2);
}

} // namespace
