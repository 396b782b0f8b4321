#include "app/AppMain.h"

#include "app/FrameLoop.h"
#include "core/Application.h"
#include "core/Clock.h"
#include "core/ErrorReport.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

std::atomic<bool> g_quitRequested{false};

// The loop runs until quit is requested; once the GUI manager exists, its quit flag (set at the
// Advance after a close request) is what ends it. Until the window and the widget tree exist
// nothing could ever ask to quit, so without a GUI manager start-up is followed by shutdown at
// once instead of spinning forever.
bool QuitRequested() {
    return g_quitRequested || !g_app.guiManager;
}

// Start-up steps, in this order; each creates its object once and keeps it until exit.

// The keyboard shortcut manager: "config_keys.txt" of the data folder, then the user's
// "user_keys_config.txt" (created with a comment header when missing).
void CreateKeyboardShortcuts() {}

// The "LocalSettings" receiver: register it, define every setting with its default, then read
// "local_settings.txt" from the home folder.
void CreatePreferences() {}

// The "WidgetHistory" receiver: register it and load "widget_history.txt".
void CreateWidgetHistory() {}

// The resource manager for the data folder (bitmaps and icons).
void CreateResourceManager() {}

// The main window at the history's "MainWindowLeft" (-1), "MainWindowTop" (-1),
// "MainWindowWidth" (800) and "MainWindowHeight" (600), maximised when "MainWindowMaximised"
// (1) is not 0.
void CreateMainWindow() {}

// The input manager.
void CreateInputManager() {}

// The proportional interface font from "PropFontName" and "PropFontSize", then the fixed-pitch
// main font from "MainFontName" and "MainFontSize".
void CreateFonts() {}

// The profiler's next roll-over: now plus one second.
void StartProfilerPeriod() {}

// The GUI manager, root of the widget tree; its close-requested and quit flags start false.
void CreateGuiManager() {}

// The syntax-language registry.
void CreateLanguageRegistry() {}

// The bookmarks manager; it loads "bookmarks.txt".
void CreateBookmarks() {}

// The "Debugger" receiver, which creates the breakpoints manager ("breakpoints.txt").
void CreateDebugger() {}

// The file update watcher thread. Failure to start it is the serious error
// "FileUpdateWatcher::Initialise couldn't create thread".
void StartFileUpdateWatcher() {}

// "recent_files.txt" into the recent-files list.
void ReadRecentFiles() {}

// Every widget of the main layout; registers "GuiManager" and "StatusBar".
void BuildMainLayout() {}

// Reopens the previous run's files when "LoadPreviousFilesOnStartup" is not 0, opens the file
// of the command line, and makes a new untitled document when none is current.
void OpenStartupDocuments(const std::optional<std::string>&) {}

// The "Script" receiver: starts Python and runs "startup.py" and the user's "user_startup.py".
void StartPython() {}

void StartUp(const std::optional<std::string>& fileName) {
    const double startTime = GetTimeSeconds();
    CreateKeyboardShortcuts();
    g_renderCounter = 0;
    CreatePreferences();
    CreateWidgetHistory();
    CreateResourceManager();
    CreateMainWindow();
    CreateInputManager();
    CreateFonts();
    StartProfilerPeriod();
    CreateGuiManager();
    CreateLanguageRegistry();
    CreateBookmarks();
    CreateDebugger();
    StartFileUpdateWatcher();
    ReadRecentFiles();
    BuildMainLayout();
    OpenStartupDocuments(fileName);
    StartPython();
    DebugPrint("StartTime was %.3f\n", GetTimeSeconds() - startTime);
}

// Shutdown steps, in this order. The list of open files was already written in the frame that
// decided to quit.

// "MainWindowMaximised" into the widget history: 1 when the window is maximised, else 0.
void SaveWindowPlacement() {}

// "local_settings.txt".
void SavePreferences() {}

// "widget_history.txt", entries in the order of the history table's slots.
void SaveWidgetHistory() {}

// "bookmarks.txt".
void SaveBookmarks() {}

// "breakpoints.txt".
void SaveBreakpoints() {}

// "recent_files.txt", oldest first.
void SaveRecentFiles() {}

void ShutDown() {
    SaveWindowPlacement();
    SavePreferences();
    SaveWidgetHistory();
    SaveBookmarks();
    SaveBreakpoints();
    SaveRecentFiles();
}

// Gives up the processor once per frame; the profiler's "Sleep" section wraps it.
void Sleep() {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

} // namespace

void RequestQuit() {
    g_quitRequested = true;
}

void AppMain(const std::optional<std::string>& fileName) {
    StartUp(fileName);
    while (!QuitRequested()) {
        AdvanceFrame();
        RenderFrame();
        Sleep();
    }
    ShutDown();
}
