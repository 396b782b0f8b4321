// The settings file and the widget history as files the user owns: read when they can be, never
// written over when they could not be read, written only with what this run changed, and on top
// of what is on the disk at that moment.
#include "core/PrefsManager.h"
#include "core/WidgetHistory.h"

#include "RecordedBoxes.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Each state file behind one interface, so that every case runs for both.
struct StateFile {
    const char* name;
    const char* file;
    // Loads the file at the path into a fresh store and gives back the calls of the cases.
    std::function<bool(const std::string&)> load;
    std::function<void(const std::string& key, int value)> set;
    std::function<bool()> save;
};

class Stores {
public:
    StateFile Settings(int which) {
        PrefsManager& prefs = m_prefs[which];
        return {"Settings", "local_settings.txt",
                [&prefs](const std::string& path) { return prefs.LoadSettings(path); },
                [&prefs](const std::string& key, int value) {
                    prefs.SetValue(key, std::to_string(value));
                },
                [&prefs] { return prefs.SaveSettings(); }};
    }
    StateFile History(int which) {
        WidgetHistory& history = m_history[which];
        return {"History", "widget_history.txt",
                [&history](const std::string& path) {
                    history.SetPath(path);
                    return history.Load();
                },
                [&history](const std::string& key, int value) { history.SetInt(key, value); },
                [&history] { return history.Save(); }};
    }

private:
    PrefsManager m_prefs[2];
    WidgetHistory m_history[2];
};

using MakeStateFile = StateFile (Stores::*)(int);
const MakeStateFile kStateFiles[] = {&Stores::Settings, &Stores::History};

// Two keys every store takes: settings need defined names, the history takes any.
constexpr const char* kFirst = "TabSize";
constexpr const char* kSecond = "MainFontSize";

TEST(StateFilesTest, AFileThatCannotBeReadIsNamedAndNeverWrittenOver) {
    for (const MakeStateFile make : kStateFiles) {
        for (const bool fifo : {false, true}) {
            Stores stores;
            const StateFile state = (stores.*make)(0);
            TempFolder folder;
            const std::string path = folder / state.file;
            if (fifo)
                ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
            else
                std::filesystem::create_directory(path);
            RecordedBoxes boxes;
            EXPECT_FALSE(state.load(path)) << state.name;
            ASSERT_EQ(boxes.boxes.size(), 1u) << state.name;
            EXPECT_EQ(boxes.boxes[0].rfind("Warning|", 0), 0u) << state.name;
            EXPECT_NE(boxes.boxes[0].find("'" + path + "'"), std::string::npos) << state.name;
            state.set(kFirst, 3);
            EXPECT_FALSE(state.save()) << state.name;
            EXPECT_EQ(fifo, std::filesystem::is_fifo(path)) << state.name;
            EXPECT_EQ(!fifo, std::filesystem::is_directory(path)) << state.name;
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
        }
    }
}

TEST(StateFilesTest, NothingIsWrittenWhenNothingChanged) {
    for (const MakeStateFile make : kStateFiles) {
        Stores stores;
        const StateFile state = (stores.*make)(0);
        TempFolder folder;
        const std::string path = folder.Write(state.file, "TabSize = 5\n");
        ASSERT_TRUE(state.load(path)) << state.name;
        const std::string edited = "# the user's own words\nTabSize = 6\n";
        WriteTestFile(path, edited);
        // Set to the value it already has: not a change either.
        state.set(kFirst, 5);
        ASSERT_TRUE(state.save()) << state.name;
        EXPECT_EQ(ReadTestFile(path), edited) << state.name;
    }
}

// The user edits the file while the editor runs; the editor changed something else, or the same
// thing. What the user wrote stays, except where this run's own change says otherwise.
TEST(StateFilesTest, ChangesOfThisRunGoOnTopOfTheFileAsItIsNow) {
    struct Case {
        const char* userLine;
        const char* key;
        int value;
        std::vector<std::string> expected; // lines the saved file holds
    };
    const Case cases[] = {
        {"TabSize = 8", kSecond, 14, {"TabSize = 8", "MainFontSize = 14"}},
        {"TabSize = 8", kFirst, 3, {"TabSize = 3"}},
    };
    for (const MakeStateFile make : kStateFiles) {
        for (const Case& c : cases) {
            Stores stores;
            const StateFile state = (stores.*make)(0);
            TempFolder folder;
            const std::string path = folder.Write(state.file, "# mine\nTabSize = 5\n");
            ASSERT_TRUE(state.load(path)) << state.name;
            WriteTestFile(path, std::string("# mine\n") + c.userLine + "\n");
            state.set(c.key, c.value);
            ASSERT_TRUE(state.save()) << state.name;
            const std::string saved = ReadTestFile(path);
            for (const std::string& line : c.expected)
                EXPECT_NE(("\n" + saved).find("\n" + line + "\n"), std::string::npos)
                    << state.name << ": " << line << " missing from\n"
                    << saved;
            if (std::string(state.name) == "Settings") {
                EXPECT_EQ(saved.rfind("# mine\n", 0), 0u) << saved;
            }
        }
    }
}

TEST(StateFilesTest, TwoEditorsEndingOneAfterTheOtherKeepBothChanges) {
    for (const MakeStateFile make : kStateFiles) {
        Stores stores;
        const StateFile first = (stores.*make)(0);
        const StateFile second = (stores.*make)(1);
        TempFolder folder;
        const std::string path = folder.Write(first.file, "TabSize = 5\nMainFontSize = 9\n");
        ASSERT_TRUE(first.load(path));
        ASSERT_TRUE(second.load(path));
        first.set(kFirst, 2);
        second.set(kSecond, 12);
        ASSERT_TRUE(first.save());
        ASSERT_TRUE(second.save());
        const std::string saved = ReadTestFile(path);
        EXPECT_NE(saved.find("TabSize = 2\n"), std::string::npos) << first.name << "\n" << saved;
        EXPECT_NE(saved.find("MainFontSize = 12\n"), std::string::npos) << first.name;
    }
}

TEST(StateFilesTest, AMissingFileIsCreated) {
    for (const MakeStateFile make : kStateFiles) {
        Stores stores;
        const StateFile state = (stores.*make)(0);
        TempFolder folder;
        const std::string path = folder / state.file;
        EXPECT_FALSE(state.load(path));
        state.set(kFirst, 7);
        ASSERT_TRUE(state.save()) << state.name;
        EXPECT_NE(ReadTestFile(path).find("TabSize = 7\n"), std::string::npos) << state.name;
    }
}

// A state file kept elsewhere (among the user's dotfiles) and linked into the home folder.
TEST(StateFilesTest, ALinkedFileIsWrittenThroughItsLink) {
    for (const MakeStateFile make : kStateFiles) {
        Stores stores;
        const StateFile state = (stores.*make)(0);
        TempFolder folder;
        const std::string real = folder.Write("dotfiles/state.txt", "TabSize = 5\n");
        const std::string path = folder / state.file;
        ASSERT_EQ(symlink("dotfiles/state.txt", path.c_str()), 0);
        ASSERT_TRUE(state.load(path));
        state.set(kFirst, 6);
        ASSERT_TRUE(state.save()) << state.name;
        EXPECT_TRUE(std::filesystem::is_symlink(path)) << state.name;
        EXPECT_NE(ReadTestFile(real).find("TabSize = 6\n"), std::string::npos) << state.name;
    }
}

TEST(StateFilesTest, TextsThatMerelyStartLikeNumbersSurviveTheWidgetHistory) {
    TempFolder folder;
    const std::string path = folder / "widget_history.txt";
    const std::vector<std::string> texts = {"2023-12-16", "555-1234", "-", "12 monkeys", "1.2.3"};
    WidgetHistory history;
    history.SetPath(path);
    for (size_t i = 0; i < texts.size(); ++i)
        history.SetText("FindBox" + std::to_string(i), texts[i]);
    ASSERT_TRUE(history.Save());
    WidgetHistory again;
    again.SetPath(path);
    ASSERT_TRUE(again.Load());
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(again.GetKind("FindBox" + std::to_string(i)), WidgetHistory::Kind::Text);
        EXPECT_EQ(again.GetText("FindBox" + std::to_string(i)), texts[i]);
    }
}

} // namespace
