// The entry point as the user meets it: the built program, run with a private configuration folder.

#include "app/CommandLine.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

struct ProgramRun {
    int exitCode = -1;
    std::string out;
    std::string err;
    double secondsFromSignalToExit = -1.0;   // -1 when no signal was sent
    double secondsFromSignalToEnding = -1.0; // until "Ending on <signal>"; -1 when not seen
};

struct LaunchOptions {
    bool withDisplay = true;       // SDL's offscreen driver, else no display at all
    const char* display = nullptr; // DISPLAY, when set
    std::string signalWhenExists;  // send the signal once this file exists (else once the
                                   // editor reports its start-up time)
    int signal = SIGTERM;
    std::vector<std::pair<std::string, std::string>> environment; // set for the editor
};

LaunchOptions NoDisplay(const char* display = nullptr) {
    LaunchOptions options;
    options.withDisplay = false;
    options.display = display;
    return options;
}

// Starts the program (see RunScrivlet) with its standard output and error in the given files.
pid_t StartScrivlet(const std::vector<std::string>& words, const std::string& launchFolder,
                    const std::string& configHome, const std::string& outputFolder,
                    const LaunchOptions& options, const std::string& outPath,
                    const std::string& errPath) {
    // A previous run's output must not be taken for this one's.
    std::filesystem::remove(outPath);
    std::filesystem::remove(errPath);
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(launchFolder.c_str()) != 0 || !freopen(outPath.c_str(), "w", stdout) ||
            !freopen(errPath.c_str(), "w", stderr))
            _exit(127);
        setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
        setenv("XDG_RUNTIME_DIR", outputFolder.c_str(), 1);
        if (options.display)
            setenv("DISPLAY", options.display, 1);
        else
            unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        if (options.withDisplay)
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
        else
            unsetenv("SDL_VIDEODRIVER");
        for (const auto& [name, value] : options.environment)
            setenv(name.c_str(), value.c_str(), 1);
        std::vector<char*> argv;
        std::string program = SCRIVLET_BINARY_DIR "/scrivlet";
        argv.push_back(program.data());
        for (const std::string& word : words)
            argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(126);
    }
    return child;
}

// Runs the program from launchFolder with XDG_CONFIG_HOME set to configHome, headless (SDL's
// offscreen video driver) and with its own single-instance folder. An editor that starts runs
// until closed: once it reports its start-up time it is sent SIGTERM, which ends it in order.
ProgramRun RunScrivlet(const std::vector<std::string>& words, const std::string& launchFolder,
                       const std::string& configHome, const std::string& outputFolder,
                       const LaunchOptions& options = {}) {
    const std::string outPath = outputFolder + "/stdout";
    const std::string errPath = outputFolder + "/stderr";
    const pid_t child =
        StartScrivlet(words, launchFolder, configHome, outputFolder, options, outPath, errPath);
    const auto readyForSignal = [&] {
        if (!options.signalWhenExists.empty())
            return std::filesystem::exists(options.signalWhenExists);
        return ReadTestFile(errPath).find("StartTime was") != std::string::npos;
    };
    int status = 0;
    std::optional<std::chrono::steady_clock::time_point> signalled;
    ProgramRun run;
    for (int i = 0; i < 3000 && waitpid(child, &status, WNOHANG) == 0; ++i) {
        if (!signalled && readyForSignal()) {
            kill(child, options.signal);
            signalled = std::chrono::steady_clock::now();
        }
        if (signalled && run.secondsFromSignalToEnding < 0 &&
            ReadTestFile(errPath).find("Ending on") != std::string::npos)
            run.secondsFromSignalToEnding =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - *signalled)
                    .count();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (waitpid(child, &status, WNOHANG) == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    if (signalled)
        run.secondsFromSignalToExit =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - *signalled).count();
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1000 - WTERMSIG(status);
    run.out = ReadTestFile(outPath);
    run.err = ReadTestFile(errPath);
    // An editor that ends between two looks began its end no later than it exited.
    if (signalled && run.secondsFromSignalToEnding < 0 &&
        run.err.find("Ending on") != std::string::npos)
        run.secondsFromSignalToEnding = run.secondsFromSignalToExit;
    return run;
}

class EntryPointTest : public ::testing::Test {
protected:
    ProgramRun Launch(const std::vector<std::string>& words) {
        return RunScrivlet(words, launch.Path(), config / "cfg", output.Path());
    }
    TempFolder launch;
    TempFolder config;
    TempFolder output;
};

TEST_F(EntryPointTest, OptionsOtherThanNewInstanceShowTheHelpAndExitWith18) {
    for (const char* option : {"--help", "-x", "--HELP"}) {
        SCOPED_TRACE(option);
        const ProgramRun run = Launch({option});
        EXPECT_EQ(run.exitCode, 18);
        EXPECT_EQ(run.out, kCommandLineHelp);
        EXPECT_NE(run.err.find("Scrivlet command line help"), std::string::npos);
        EXPECT_EQ(run.err.find("StartTime was"), std::string::npos);
    }
}

TEST_F(EntryPointTest, NewInstanceInAnyCaseStartsAndEnds) {
    for (const char* option : {"--NEW-INSTANCE", "--new-instance"}) {
        SCOPED_TRACE(option);
        const ProgramRun run = Launch({option});
        EXPECT_EQ(run.exitCode, 18);
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(std::regex_search(run.err, std::regex("StartTime was [0-9]+\\.[0-9]{3}\n")))
            << run.err;
    }
    // The per-user folder was made on the way.
    EXPECT_TRUE(std::filesystem::is_directory(config / "cfg/Scrivlet"));
}

TEST_F(EntryPointTest, ExistingRelativeFileStarts) {
    WriteTestFile(launch / "notes.txt", "text\n");
    const ProgramRun run = Launch({"notes.txt"});
    EXPECT_EQ(run.exitCode, 18);
    EXPECT_NE(run.err.find("StartTime was "), std::string::npos) << run.err;
}

TEST_F(EntryPointTest, MissingFileIsReportedFromTheLaunchFolderAndNothingStarts) {
    const ProgramRun run = Launch({"missing.txt"});
    EXPECT_EQ(run.exitCode, 18);
    EXPECT_NE(run.err.find("Scrivlet Error"), std::string::npos);
    EXPECT_NE(run.err.find("Couldn't find specified file:\n\t" + (launch / "missing.txt") +
                           "\n\nOriginal command line was:\n\tmissing.txt"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find("StartTime was"), std::string::npos);
}

TEST_F(EntryPointTest, UncreatableHomeFolderIsReportedAndTheEditorStillRuns) {
    WriteTestFile(config / "blocker", "");
    const ProgramRun run =
        RunScrivlet({"--new-instance"}, launch.Path(), config / "blocker", output.Path());
    EXPECT_EQ(run.exitCode, 18);
    EXPECT_NE(run.err.find("Home directory '" + (config / "blocker/Scrivlet") +
                           "' does not exist and could not be created"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("StartTime was "), std::string::npos);
}

TEST_F(EntryPointTest, TheFirstStartMakesTheUserKeyFileAndLaterStartsReadIt) {
    const std::string userKeys = config / "cfg/Scrivlet/user_keys_config.txt";
    ProgramRun run = Launch({"--new-instance"});
    EXPECT_EQ(run.exitCode, 18);
    EXPECT_EQ(ReadTestFile(userKeys),
              "# This file can be used to define extra keyboard shortcuts, or to remove\n"
              "# standard ones. For examples of how to define keyboard shortcuts see the\n"
              "# main config_keys.txt file in the Scrivlet's data directory.\n");
    // The shipped key map loads without a word.
    EXPECT_EQ(run.err.find("Keyboard shortcut"), std::string::npos) << run.err;

    WriteTestFile(userKeys, "key=F12 object=GuiManager command=About focus=global\n"
                            "key=Ctrl+Hyper+A object=GuiManager command=About\n");
    run = Launch({"--new-instance"});
    EXPECT_EQ(run.exitCode, 18);
    EXPECT_NE(
        run.err.find("Keyboard shortcut - invalid key spec\nIn file '" + userKeys + "'\nAt line 2"),
        std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("StartTime was "), std::string::npos);
}

// The fonts load on a thread of their own while the window opens; what goes wrong is still told
// in order from the main thread, and the editor goes on (the headless box answers No).
TEST_F(EntryPointTest, AFontThatDoesNotLoadIsToldAsAtEveryStart) {
    struct Case {
        const char* name;
        bool withoutFonts;    // fontconfig sees no font at all
        std::string settings; // local_settings.txt
        std::string told;     // in standard error, whole
    };
    const std::vector<Case> cases = {
        {"no font at all", true, "",
         "[Serious Error] Couldn't find font 'Tahoma'\nDo you want to quit?\n"},
        {"a face that is not installed", false, "MainFontName = No Such Face\n",
         "[Warning] Attempt to load font 'No Such Face' failed.\n"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const TempFolder home;
        WriteTestFile(home / "empty-fonts.conf",
                      "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                      "<fontconfig></fontconfig>\n");
        std::filesystem::create_directories(home / "Scrivlet");
        WriteTestFile(home / "Scrivlet/local_settings.txt", test.settings);
        LaunchOptions options;
        if (test.withoutFonts)
            options.environment = {{"FONTCONFIG_FILE", home / "empty-fonts.conf"}};
        const ProgramRun run =
            RunScrivlet({"--new-instance"}, launch.Path(), home.Path(), output.Path(), options);
        EXPECT_EQ(run.exitCode, 18);
        const size_t told = run.err.find(test.told);
        EXPECT_NE(told, std::string::npos) << run.err;
        // Told before start-up ends, and once.
        EXPECT_LT(told, run.err.find("StartTime was ")) << run.err;
        EXPECT_EQ(run.err.find(test.told, told + 1), std::string::npos) << run.err;
    }
}

TEST_F(EntryPointTest, WithoutADisplayTheEditorSaysSoInOneLineAndFails) {
    const ProgramRun run =
        RunScrivlet({"--new-instance"}, launch.Path(), config / "cfg", output.Path(), NoDisplay());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err.find("Couldn't open the window: no display"), 0u) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
}

TEST_F(EntryPointTest, ADisplayWithoutAServerFailsInOneLineInsteadOfRunningUnseen) {
    // A display number no server on this machine has taken.
    int number = 96;
    while (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number)))
        ++number;
    const std::string display = ":" + std::to_string(number);
    const ProgramRun run = RunScrivlet({"--new-instance"}, launch.Path(), config / "cfg",
                                       output.Path(), NoDisplay(display.c_str()));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err.find("Couldn't open the window (DISPLAY='" + display + "'"), 0u) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    // Nothing listens for later launches.
    for (const auto& entry : std::filesystem::directory_iterator(output.Path()))
        EXPECT_EQ(entry.path().extension(), std::filesystem::path()) << entry.path();
}

// A user_startup.py that never returns: a termination signal stops it with KeyboardInterrupt and
// the editor ends in order; one that swallows the interrupt is held while the editor ends in
// order all the same; "--no-user-startup" starts without it.
TEST_F(EntryPointTest, AScriptThatNeverReturnsDoesNotKeepTheEditorFromEnding) {
    const std::string started = output / "started";
    const std::string interrupted = output / "interrupted";
    // The file that lets the signal go is made inside the try: a signal that came between its
    // making and the try would end the script before the handler could note it.
    const std::string loop = "try:\n"
                             "    open(r'" +
                             started +
                             "', 'w').close()\n"
                             "    while True:\n"
                             "        pass\n"
                             "except KeyboardInterrupt:\n"
                             "    open(r'" +
                             interrupted +
                             "', 'w').close()\n"
                             "    raise\n";
    const std::string swallowing = "open(r'" + started +
                                   "', 'w').close()\n"
                                   "while True:\n"
                                   "    try:\n"
                                   "        while True:\n"
                                   "            pass\n"
                                   "    except BaseException:\n"
                                   "        pass\n";
    struct Case {
        const char* name;
        std::string script;
        int signal;
        bool expectInterrupted;
        double withinSeconds;
    };
    const std::vector<Case> cases = {
        {"SIGTERM stops a loop", loop, SIGTERM, true, 1.0},
        {"SIGINT stops a loop", loop, SIGINT, true, 1.0},
        {"SIGTERM ends the editor beside a script that swallows the interrupt", swallowing, SIGTERM,
         false, 3.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(started);
        std::filesystem::remove(interrupted);
        std::filesystem::remove_all(config / "cfg");
        config.Write("cfg/Scrivlet/user_startup.py", c.script);
        LaunchOptions options;
        options.signalWhenExists = started;
        options.signal = c.signal;
        const ProgramRun run =
            RunScrivlet({"--new-instance"}, launch.Path(), config / "cfg", output.Path(), options);
        EXPECT_EQ(run.exitCode, 18) << run.err;
        // The editor begins its orderly end in time; the process is gone soon after (a
        // sanitizer build spends a while checking for leaks at exit).
        EXPECT_GE(run.secondsFromSignalToEnding, 0.0) << run.err;
        EXPECT_LT(run.secondsFromSignalToEnding, c.withinSeconds);
        EXPECT_LT(run.secondsFromSignalToExit, c.withinSeconds + 3.0);
        EXPECT_EQ(std::filesystem::exists(interrupted), c.expectInterrupted);
        // The shutdown steps ran.
        EXPECT_NE(
            run.err.find(std::string("Ending on ") + (c.signal == SIGTERM ? "SIGTERM" : "SIGINT")),
            std::string::npos)
            << run.err;
        EXPECT_TRUE(std::filesystem::exists(config / "cfg/Scrivlet/widget_history.txt"));
    }

    // Without the user's script the same start reaches its end.
    std::filesystem::remove(started);
    const ProgramRun run = Launch({"--no-user-startup", "--new-instance"});
    EXPECT_EQ(run.exitCode, 18);
    EXPECT_NE(run.err.find("StartTime was"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(started));
}

// Idle connections to the running editor's socket (a stuck or unfriendly local process) neither
// keep a second launch waiting nor make the editor deaf to SIGTERM.
TEST_F(EntryPointTest, IdlePeersNeitherDelayAHandOverNorATermination) {
    const std::string editorErr = output / "editor-stderr";
    const pid_t editor = StartScrivlet({}, launch.Path(), config / "cfg", output.Path(), {},
                                       output / "editor-stdout", editorErr);
    const auto started = std::chrono::steady_clock::now();
    while (ReadTestFile(editorErr).find("StartTime was") == std::string::npos &&
           std::chrono::steady_clock::now() - started < std::chrono::seconds(20))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_NE(ReadTestFile(editorErr).find("StartTime was"), std::string::npos);

    std::vector<int> idle;
    for (int i = 0; i < 10; ++i) {
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string socketPath = output / "scrivlet-none.socket";
        std::strcpy(address.sun_path, socketPath.c_str());
        EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        idle.push_back(fd);
    }

    WriteTestFile(launch / "second.txt", "text\n");
    const auto handOver = std::chrono::steady_clock::now();
    const ProgramRun second = Launch({"second.txt"});
    const double handOverSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - handOver).count();
    EXPECT_EQ(second.exitCode, 0) << second.err;
    EXPECT_LT(handOverSeconds, 1.0);
    EXPECT_NE(ReadTestFile(editorErr).find("Opening '" + (launch / "second.txt") + "'"),
              std::string::npos);

    kill(editor, SIGTERM);
    const auto signalled = std::chrono::steady_clock::now();
    const auto secondsSinceSignal = [&signalled] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - signalled).count();
    };
    int status = 0;
    double endingSeconds = -1.0;
    while (waitpid(editor, &status, WNOHANG) == 0 && secondsSinceSignal() < 10.0) {
        if (endingSeconds < 0 &&
            ReadTestFile(editorErr).find("Ending on SIGTERM") != std::string::npos)
            endingSeconds = secondsSinceSignal();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const double exitSeconds = secondsSinceSignal();
    if (waitpid(editor, &status, WNOHANG) == 0) {
        kill(editor, SIGKILL);
        waitpid(editor, &status, 0);
    }
    if (endingSeconds < 0 && ReadTestFile(editorErr).find("Ending on SIGTERM") != std::string::npos)
        endingSeconds = exitSeconds;
    // The editor begins its orderly end within a second; a sanitizer build then spends a while
    // checking for leaks before the process is gone.
    EXPECT_GE(endingSeconds, 0.0);
    EXPECT_LT(endingSeconds, 1.0);
    EXPECT_LT(exitSeconds, 4.0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 18);
    for (const int fd : idle)
        close(fd);
}

} // namespace
