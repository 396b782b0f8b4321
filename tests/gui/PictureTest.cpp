#include "GuiTestSupport.h"
#include "WidgetGallery.h"

#include "gui/GradientBox.h"
#include "gui/ModalDialog.h"
#include "gui/Tooltip.h"
#include "platform/BinaryFileReader.h"
#include "platform/BitmapImage.h"
#include "platform/BitmapWriter.h"

#include <cstdio>
#include <string>

namespace {

class GalleryInfo : public StatusBarInfo {
public:
    bool GetDocumentStatus(DocumentStatus& status) override {
        status.line = 41;
        status.column = 7;
        status.lineEnding = LineEnding::Unix;
        status.lineCount = 1234567;
        status.hasSelection = true;
        status.selectionBytes = 120;
        status.selectionLines = 4;
        return true;
    }
};

using GuiPicture = GuiTest;

// The picture to look at after a change to the toolkit: every widget drawn in a small main
// window, with the progress dialog and a tooltip on top. Written to build/gui-picture.bmp; the
// test checks that it reads back pixel for pixel.
TEST_F(GuiPicture, EveryWidget) {
    Surface& surface = GetSurface();
    surface.Resize(800, 600);
    surface.Fill(0);

    WidgetGallery gallery;
    GalleryInfo info;
    gallery.Status().SetInfo(&info);
    m_gui.SetRoot(&gallery.Root());
    gallery.LayOut(800, 600);
    MoveMouse(200, 100);
    Frame();
    gallery.Advance();
    gallery.Render();
    gallery.Status().SetInfo(nullptr);

    // Gradient boxes on their own, in the free corner of the document list.
    DrawGradientBoxH(20, 40, 100, 24);
    DrawGradientBoxV(20, 80, 100, 24);

    ModalDialog dialog(nullptr);
    dialog.AddLine("Opening '/home/user/100% done/big.log'");
    dialog.AddLine("Press Escape to cancel");
    dialog.SetProgress(40);
    dialog.Advance();
    dialog.Render();

    // A tooltip that has rested for its second.
    MoveMouse(20, 120);
    Frame();
    GetTooltip().Upkeep();
    Wait(1.5);
    SetTooltip(20, 120, 100, 13, Colour(255, 255, 160), "/home/user/projects/%s/notes.txt");
    RenderTooltip();
    GetTooltip().Clear();

    const std::string path = std::string(SCRIVLET_BINARY_DIR) + "/gui-picture.bmp";
    std::string error;
    ASSERT_TRUE(WriteSurfaceBitmap(surface, path, error)) << error;
    std::printf("picture: %s\n", path.c_str());

    BinaryFileReader reader(path);
    const BitmapImage image = DecodeBitmap(reader, error);
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_EQ(image.width, 800);
    ASSERT_EQ(image.height, 600);
    for (int row = 0; row < 600; ++row)
        for (int column = 0; column < 800; ++column)
            ASSERT_EQ(ToPixel(image.At(column, 599 - row)), surface.GetPixel(column, row));
}

} // namespace
