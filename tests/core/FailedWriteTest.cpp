/*
 * Checks that saving settings or widget history under a tiny file-size limit fails without
 * changing the existing file or leaving extra files in its folder. FileSizeLimit lowers the
 * process's soft RLIMIT_FSIZE for its lifetime and restores it, and the old SIGXFSZ handler, when
 * it ends. CountEntries confirms the folder holds only the original file afterwards.
 */
#include "core/PrefsManager.h"
#include "core/WidgetHistory.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>

namespace {

// Makes every write past the first bytes of a file fail (EFBIG) while it lives. Unlike
// permissions, this holds for root too.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of the signal
        // ending the test process.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        // Only the soft limit is lowered, so the destructor can raise it back to the saved value.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        // The limit is restored before the handler, so no write can exceed the limit while SIGXFSZ
        // has its old action.
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

// Counts the folder's direct entries; directory_iterator leaves out "." and "..".
int CountEntries(const std::string& folder) {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
        ++count;
    return count;
}

TEST(FailedWriteTest, SettingsFileIsUntouchedWhenSavingFails) {
    TempFolder folder;
    const std::string old = "# mine\nTabSize = 2\n";
    const std::string path = folder.Write("local_settings.txt", old);
    PrefsManager prefs;
    ASSERT_TRUE(prefs.LoadSettings(path));
    prefs.SetValue("TabSize", "3");
    {
        FileSizeLimit limit(64);
        EXPECT_FALSE(prefs.SaveSettings());
    }
    EXPECT_EQ(ReadTestFile(path), old);
    EXPECT_EQ(CountEntries(folder.Path()), 1); // no temporary file left behind
    // A failed save leaves the manager able to save again once writes succeed.
    EXPECT_TRUE(prefs.SaveSettings());
    EXPECT_NE(ReadTestFile(path), old);
}

TEST(FailedWriteTest, WidgetHistoryIsUntouchedWhenSavingFails) {
    TempFolder folder;
    const std::string old = "MainWindowWidth = 800\n";
    const std::string path = folder.Write("widget_history.txt", old);
    WidgetHistory history;
    history.SetPath(path);
    ASSERT_TRUE(history.Load());
    // A 200-character value makes the history more than the 64 bytes the limit allows.
    history.SetText("FindBox", std::string(200, 'x'));
    {
        FileSizeLimit limit(64);
        EXPECT_FALSE(history.Save());
    }
    EXPECT_EQ(ReadTestFile(path), old);
    EXPECT_EQ(CountEntries(folder.Path()), 1);
}

} // namespace
