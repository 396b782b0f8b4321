/*
 * Checks how the per-user and data folders are chosen. HomeDirectoryFor is tested as a pure
 * function of the two environment values. The fixture then sets XDG_CONFIG_HOME for real and runs
 * InitialiseHomeDirectory, recording any box shown, and afterwards restores both the variable and
 * g_homeDir. DataDirectoryFor and ExecutableDirectory are checked against folders made on disk and
 * against the test program itself.
 */
#include "app/Directories.h"
#include "core/Application.h"
#include "core/ErrorReport.h"
#include "core/MessageBox.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace {

namespace fs = std::filesystem;

// An absolute XDG_CONFIG_HOME is used with doubled and trailing slashes removed; an unset, empty
// or relative one falls back to HOME/.config. With HOME unset or relative there is no home
// directory at all, shown as an empty string.
TEST(DirectoriesTest, HomeDirectoryComesFromXdgConfigHomeElseHome) {
    struct {
        const char* xdg;
        const char* home;
        const char* expected;
    } const cases[] = {
        {"/cfg", "/home/u", "/cfg/Scrivlet"},
        {"/cfg/", "/home/u", "/cfg/Scrivlet"},
        {"//cfg//x", "/home/u", "/cfg/x/Scrivlet"},
        {nullptr, "/home/u", "/home/u/.config/Scrivlet"},
        {"", "/home/u/", "/home/u/.config/Scrivlet"},
        {"relative/cfg", "/home/u", "/home/u/.config/Scrivlet"},
        {nullptr, "/", "/.config/Scrivlet"},
        {nullptr, nullptr, ""},
        {nullptr, "relative", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.xdg ? c.xdg : "(unset)") + " " + (c.home ? c.home : "(unset)"));
        EXPECT_EQ(HomeDirectoryFor(c.xdg, c.home), c.expected);
    }
}

// Points XDG_CONFIG_HOME somewhere for one test and records the boxes shown.
class HomeDirectoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* old = std::getenv("XDG_CONFIG_HOME"))
            m_oldXdg = old;
        m_oldHome = g_homeDir;
        // Serious errors must reach the box for the test to see them; the box answers No, so the
        // program does not quit.
        g_ignoreSeriousErrors = false;
        SetMessageBoxFunction(
            [this](std::string_view title, std::string_view text, MessageBoxKind) {
                boxes.push_back(std::string(title) + "|" + std::string(text));
                return MessageBoxAnswer::No;
            });
    }
    // XDG_CONFIG_HOME is put back exactly, unset if it was unset, so later tests see the
    // environment they started with.
    void TearDown() override {
        if (m_oldXdg)
            setenv("XDG_CONFIG_HOME", m_oldXdg->c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        g_homeDir = m_oldHome;
        SetMessageBoxFunction({});
        g_ignoreSeriousErrors = false;
    }
    TempFolder folder;
    std::vector<std::string> boxes;

private:
    std::optional<std::string> m_oldXdg;
    std::string m_oldHome;
};

TEST_F(HomeDirectoryTest, MissingFolderIsCreatedWithItsParents) {
    setenv("XDG_CONFIG_HOME", (folder / "a/b").c_str(), 1);
    InitialiseHomeDirectory();
    EXPECT_EQ(g_homeDir, folder / "a/b/Scrivlet");
    EXPECT_TRUE(fs::is_directory(g_homeDir));
    // HomeFilePath joins names to the folder now held in g_homeDir.
    EXPECT_EQ(HomeFilePath("local_settings.txt"), folder / "a/b/Scrivlet/local_settings.txt");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(HomeDirectoryTest, FolderThatCannotBeCreatedIsASeriousError) {
    // A regular file where a parent folder should be: no permissions involved (tests may run as
    // root, who may write anywhere).
    WriteTestFile(folder / "blocker", "");
    setenv("XDG_CONFIG_HOME", (folder / "blocker").c_str(), 1);
    InitialiseHomeDirectory();
    EXPECT_EQ(boxes, std::vector<std::string>{"Serious Error|Home directory '" +
                                              (folder / "blocker/Scrivlet") +
                                              "' does not exist and could not be created"
                                              "\nDo you want to quit?"});
}

// A data folder beside the executable wins over ../share/scrivlet/data; with neither present, the
// result is still the one beside the executable.
TEST(DataDirectoryTest, DataBesideTheExecutableElseTheInstalledOne) {
    TempFolder folder;
    fs::create_directories(folder / "prefix/bin");
    fs::create_directories(folder / "prefix/share/scrivlet/data");
    EXPECT_EQ(DataDirectoryFor(folder / "prefix/bin"), folder / "prefix/share/scrivlet/data");
    fs::create_directories(folder / "prefix/bin/data");
    EXPECT_EQ(DataDirectoryFor(folder / "prefix/bin"), folder / "prefix/bin/data");
    fs::create_directories(folder / "bare");
    EXPECT_EQ(DataDirectoryFor(folder / "bare"), folder / "bare/data");
}

// The test binary is named tests_app, so the folder found must hold it.
TEST(DataDirectoryTest, ExecutableDirectoryIsThisTestProgramsFolder) {
    const std::string directory = ExecutableDirectory();
    ASSERT_FALSE(directory.empty());
    EXPECT_TRUE(fs::exists(directory + "/tests_app"));
}

} // namespace
