// The document list as a picture: two folders (one too long for the list, so its label is
// shortened), a modified file and a file changed on disk. Written to build/document-list.bmp.
#include "DocManagerTestSupport.h"

#include "core/Clock.h"
#include "gui/Tooltip.h"
#include "platform/BitmapWriter.h"

#include <filesystem>
#include <fstream>

namespace viewtest {
namespace {

class DocListPicture : public DocManagerTest {};

TEST_F(DocListPicture, FoldersAModifiedAndAnExternallyModifiedFile) {
    const std::string deep = "projects/editor/source/views";
    Manager().OpenAndMakeCurrent(m_files.Write(deep + "/DocViewManager.cpp", "x"));
    Manager().OpenAndMakeCurrent(m_files.Write(deep + "/DocView.cpp", "x"));
    Manager().OpenAndMakeCurrent(m_files.Write("notes/todo.txt", "x"));
    const std::string changed = m_files.Write("notes/changed.txt", "x");
    Manager().OpenAndMakeCurrent(changed);
    Manager().OpenAndMakeCurrent(m_files.Write("notes/readme.txt", "x"));
    Edit(Manager().IndexOfPath(m_files / (deep + "/DocView.cpp")));
    const auto before = std::filesystem::last_write_time(changed);
    std::ofstream(changed, std::ios::binary) << "changed outside";
    std::filesystem::last_write_time(changed, before + std::chrono::seconds(1));
    Send("CursorUp");
    ASSERT_EQ(CurrentPath(), changed);
    ASSERT_TRUE(Manager().DocumentAt(Manager().CurrentIndex()).HasChangedOnDisk());

    GetSurface().Resize(220, 160);
    Manager().SetRect(0, 0, 220, 160);
    // The mouse rests on the shortened folder label, which raises its tooltip.
    MoveMouse(10, Manager().Rows()[4].top + 3);
    Step();
    // The "!" shows in the even half-periods of its blink.
    while (static_cast<long long>(GetTimeSeconds() * 1.5) % 2 != 0)
        Wait(0.1);
    Manager().Render();
    const std::string path = std::string(SCRIVLET_BINARY_DIR) + "/document-list.bmp";
    std::string error;
    EXPECT_TRUE(WriteSurfaceBitmap(GetSurface(), path, error)) << error;

    // The long folder was shortened and gives its full text as a tooltip.
    EXPECT_EQ(GetTooltip().Text(), m_files / deep);
    const int h = Manager().RowHeight();
    const auto& rows = Manager().Rows();
    ASSERT_EQ(rows.size(), 7u);
    // Every row's text has ink in its band; the rows below the last are background only.
    const uint32_t background = Pixel(100, 7 * h + 20);
    for (size_t row = 0; row < rows.size(); ++row) {
        int ink = 0;
        for (int y = rows[row].top + 2; y < rows[row].top + h - 1; ++y)
            for (int x = 20; x < 120; ++x)
                ink += Pixel(x, y) != background;
        EXPECT_GT(ink, 5) << "row " << row << " " << rows[row].text;
    }
}

} // namespace
} // namespace viewtest
