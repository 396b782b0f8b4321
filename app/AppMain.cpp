#include "app/AppMain.h"

#include "app/CommandLine.h"
#include "app/DocumentWiring.h"
#include "app/FrameLoop.h"
#include "app/HandOverReceiver.h"
#include "app/MainLayout.h"
#include "app/ManagedDocuments.h"
#include "app/TerminationWatchdog.h"
#include "app/UnsavedWorkRecovery.h"
#include "auxiliary/ConfigView.h"
#include "auxiliary/PythonWindow.h"
#include "core/Application.h"
#include "core/Clock.h"
#include "core/CommandSender.h"
#include "core/ErrorReport.h"
#include "core/FileUpdateWatcher.h"
#include "core/PrefsManager.h"
#include "core/Profiler.h"
#include "core/StringHelpers.h"
#include "core/WidgetHistory.h"
#include "document/BookmarksManager.h"
#include "gui/GuiManager.h"
#include "gui/GuiShortcutTarget.h"
#include "gui/HotKeyRegistry.h"
#include "gui/KeyboardShortcutManager.h"
#include "gui/MenuBar.h"
#include "gui/StatusBar.h"
#include "platform/Font.h"
#include "platform/InputManager.h"
#include "platform/MainWindow.h"
#include "platform/ResourceManager.h"
#include "platform/TerminationSignals.h"
#include "scripting/Debugger.h"
#include "scripting/DebuggerStatusInfo.h"
#include "scripting/InterpreterStart.h"
#include "scripting/PythonInterface.h"
#include "syntax/LanguageRegistry.h"
#include "views/DocViewManager.h"
#include "views/GutterMarks.h"
#include "views/RecentFiles.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace {

std::atomic<bool> g_quitRequested{false};

// The objects that start-up creates here; they live until the process ends.
std::unique_ptr<KeyboardShortcutManager> g_keys;
std::unique_ptr<PrefsManager> g_prefs;
std::unique_ptr<WidgetHistory> g_widgetHistoryObject;
std::unique_ptr<ResourceManager> g_resources;
std::unique_ptr<MainWindow> g_window;
std::unique_ptr<InputManager> g_input;
std::unique_ptr<Font> g_propFontObject;
std::unique_ptr<Font> g_mainFontObject;
std::unique_ptr<LanguageRegistry> g_languages;
std::unique_ptr<BookmarksManager> g_bookmarks;
std::unique_ptr<PythonInterface> g_python;
std::unique_ptr<GuiManager> g_guiManagerObject;
std::unique_ptr<MainLayout> g_mainLayout;
std::unique_ptr<ManagedDocuments> g_debuggedDocuments;
std::unique_ptr<Debugger> g_debuggerObject;

// The loop runs until quit is requested; once the GUI manager exists, its quit flag (set at the
// Advance after a close request) is what ends it. Until then the window's close button requests
// quit directly; without a window nothing could ever ask to quit, so start-up is followed by
// shutdown at once instead of spinning forever. A termination signal (SIGINT, SIGTERM, SIGHUP) ends
// the loop at once, without asking about anything.
bool QuitRequested() {
    if (g_quitRequested || TerminationRequested())
        return true;
    if (g_app.guiManager)
        return g_app.guiManager->IsQuitting();
    return !g_app.mainWindow;
}

// Start-up steps, in this order; each creates its object once and keeps it until exit.

// The keyboard shortcut manager: "config_keys.txt" of the data folder, then the user's
// "user_keys_config.txt" (created with a comment header when missing). The GUI manager dispatches
// the keys once it exists.
// The hot keys of buttons and tick boxes join the shortcuts (the modifier bits are the same).
class ShortcutHotKeys : public HotKeyRegistry {
public:
    void AddShortcut(const HotKey& hotKey) override {
        KeyboardShortcut shortcut;
        shortcut.key = static_cast<uint8_t>(hotKey.keyCode);
        shortcut.modifiers = static_cast<uint8_t>(hotKey.modifiers);
        shortcut.object = hotKey.object;
        shortcut.command = hotKey.command;
        shortcut.focus = hotKey.focus;
        g_keys->AddShortcut(std::move(shortcut));
    }
};

void CreateKeyboardShortcuts() {
    g_keys = std::make_unique<KeyboardShortcutManager>(DataFilePath("config_keys.txt"),
                                                       HomeFilePath("user_keys_config.txt"));
    g_keyboardShortcutManager = g_keys.get();
    static ShortcutHotKeys hotKeys;
    SetHotKeyRegistry(&hotKeys);
}

// The "LocalSettings" receiver: register it, define every setting with its default, then read
// "local_settings.txt" from the home folder.
void CreatePreferences() {
    g_prefs = std::make_unique<PrefsManager>();
    CommandSender::RegisterReceiver(g_prefs.get());
    g_app.prefsManager = g_prefs.get();
    g_prefs->LoadSettings(HomeFilePath("local_settings.txt"));
}

// The "WidgetHistory" receiver: register it and load "widget_history.txt".
void CreateWidgetHistory() {
    g_widgetHistoryObject = std::make_unique<WidgetHistory>();
    CommandSender::RegisterReceiver(g_widgetHistoryObject.get());
    g_widgetHistoryObject->SetPath(HomeFilePath("widget_history.txt"));
    g_widgetHistoryObject->Load();
    g_app.widgetHistory = g_widgetHistoryObject.get();
}

// The resource manager for the data folder (bitmaps and icons).
void CreateResourceManager() {
    g_resources = std::make_unique<ResourceManager>(g_dataDir);
    g_resourceManager = g_resources.get();
}

// The main window at the history's "MainWindowLeft" (-1), "MainWindowTop" (-1),
// "MainWindowWidth" (800) and "MainWindowHeight" (600), maximised when "MainWindowMaximised"
// (1) is not 0. Without a display the editor cannot run: the reason is written as one line and
// start-up stops.
bool CreateMainWindow() {
    const WidgetHistory* history = g_app.widgetHistory;
    const auto saved = [history](const char* key, int defaultValue) {
        return history ? history->GetInt(key, defaultValue) : defaultValue;
    };
    auto window = std::make_unique<MainWindow>();
    std::string error;
    if (!window->Create(saved("MainWindowLeft", -1), saved("MainWindowTop", -1),
                        saved("MainWindowWidth", 800), saved("MainWindowHeight", 600), error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    g_window = std::move(window);
    g_app.mainWindow = g_window.get();
    if (saved("MainWindowMaximised", 1) != 0)
        g_window->Maximise();
    StartHandOverReceiver();
    return true;
}

// The input manager.
void CreateInputManager() {
    g_input = std::make_unique<InputManager>();
    g_inputManager = g_input.get();
}

// The face name and point size of a font from its name setting and size setting; the defaults
// when there are no settings. A null name (cleared in the settings view) means the default face.
struct FontRequest {
    std::string name;
    int size = 0;
    bool fixedPitch = false;
};

FontRequest RequestedFont(const char* nameSetting, const char* defaultName, const char* sizeSetting,
                          int defaultSize, bool fixedPitch) {
    FontRequest request{defaultName, defaultSize, fixedPitch};
    if (const PrefsManager* prefs = g_app.prefsManager) {
        request.name = prefs->GetStringValue(nameSetting).value_or(defaultName);
        request.size = prefs->GetInt(sizeSetting);
    }
    return request;
}

FontRequest RequestedPropFont() {
    return RequestedFont("PropFontName", "Tahoma", "PropFontSize", 8, false);
}

FontRequest RequestedMainFont() {
    return RequestedFont("MainFontName", "Courier", "MainFontSize", 10, true);
}

void ApplyPropFont() {
    const FontRequest request = RequestedPropFont();
    g_propFontObject->Create(request.name, request.size, request.fixedPitch);
}

void ApplyMainFont() {
    const FontRequest request = RequestedMainFont();
    g_mainFontObject->Create(request.name, request.size, request.fixedPitch);
}

// Both fonts load on a thread of their own (finding and opening the faces and measuring their
// glyphs is a good part of start-up) while this one opens the window; CreateFonts waits for it.
// Joined as the process ends when start-up stops before that.
std::jthread g_fontLoader;

void BeginFontLoading() {
    g_propFontObject = std::make_unique<Font>();
    g_mainFontObject = std::make_unique<Font>();
    const auto load = [prop = RequestedPropFont(), main = RequestedMainFont()] {
        g_propFontObject->Load(prop.name, prop.size, prop.fixedPitch);
        g_mainFontObject->Load(main.name, main.size, main.fixedPitch);
    };
    try {
        g_fontLoader = std::jthread(load);
    } catch (const std::system_error&) {
        // No thread to be had: they load here.
        load();
    }
}

// The proportional interface font from "PropFontName" and "PropFontSize", then the fixed-pitch
// main font from "MainFontName" and "MainFontSize", each with its messages on this thread. A
// change to one of them in the settings view remakes that font at once.
void CreateFonts() {
    if (g_fontLoader.joinable())
        g_fontLoader.join();
    g_propFontObject->ReportLoad();
    g_app.propFont = g_propFontObject.get();
    g_mainFontObject->ReportLoad();
    g_mainFont = g_mainFontObject.get();
    ConfigView::SetChangeHandler([](std::string_view name) {
        if (StartsWithNoCase(name, "PropFont"))
            ApplyPropFont();
        else if (StartsWithNoCase(name, "MainFont"))
            ApplyMainFont();
    });
}

// The profiler's next roll-over: now plus one second.
void StartProfilerPeriod() {
    StartProfilerPeriodAt(GetTimeSeconds());
}

// The GUI manager, root of the widget tree; its close-requested and quit flags start false.
void CreateGuiManager() {
    g_guiManagerObject = std::make_unique<GuiManager>();
    g_app.guiManager = g_guiManagerObject.get();
}

// The syntax-language registry from the data folder's "syntax" files; their per-language values
// go into the settings store. Documents learn of it (and of the watcher and clipboard) here.
void CreateLanguageRegistry() {
    g_languages = std::make_unique<LanguageRegistry>(LoadSyntaxLanguages(g_dataDir, g_prefs.get()));
    g_app.languageRegistry = g_languages.get();
    InstallDocumentWiring();
}

// The "BookmarksManager" receiver; it loads "bookmarks.txt" and from now on follows the lines of
// every document.
void CreateBookmarks() {
    g_bookmarks = std::make_unique<BookmarksManager>(HomeFilePath("bookmarks.txt"));
    CommandSender::RegisterReceiver(g_bookmarks.get());
    g_bookmarksManager = g_bookmarks.get();
}

// The "Debugger" receiver, which creates the breakpoints manager ("breakpoints.txt"); the
// document views draw its breakpoints and program counter, whose file the document manager
// shows.
void CreateDebugger() {
    g_debuggedDocuments = std::make_unique<ManagedDocuments>(
        []() -> DocViewManager* { return g_mainLayout ? &g_mainLayout->DocManager() : nullptr; });
    g_debuggerObject =
        std::make_unique<Debugger>(*g_debuggedDocuments, HomeFilePath("breakpoints.txt"));
    CommandSender::RegisterReceiver(g_debuggerObject.get());
    CommandSender::RegisterReceiver(&g_debuggerObject->Breakpoints());
    g_debugger = g_debuggerObject.get();
    SetGutterMarks(g_debugger);
}

// The file update watcher thread. Failure to start it is the serious error
// "FileUpdateWatcher::Initialise couldn't create thread".
void StartFileUpdateWatcher() {
    SeriousErrorCheck(FileUpdateWatcher::Global().Initialise(),
                      "FileUpdateWatcher::Initialise couldn't create thread");
}

// "recent_files.txt" into the recent-files list.
void ReadRecentFiles() {
    GetRecentFiles().Read(HomeFilePath("recent_files.txt"));
}

// Every widget of the main layout; registers "GuiManager" and "StatusBar". From here on, quitting
// after a serious error is a close request, so that unsaved work is asked about.
void BuildMainLayout() {
    GuiManager& gui = *g_guiManagerObject;
    gui.ComputeColours(g_app.prefsManager);
    gui.Install();
    CommandSender::RegisterReceiver(&gui);
    g_mainLayout = std::make_unique<MainLayout>(gui);
    static RecentFilesMenuSource recentFilesMenu;
    if (auto* menuBar = dynamic_cast<MenuBar*>(g_mainLayout->Find("MenuBar")))
        menuBar->LoadMenus(DataFilePath("config_menus.txt"), HomeFilePath("user_menus_config.txt"),
                           &recentFilesMenu);
    gui.SetShortcutDispatch([] {
        static GuiShortcutTarget target;
        if (g_keys && g_inputManager)
            g_keys->Dispatch(*g_inputManager, target);
    });
    g_app.statusBar = &g_mainLayout->GetStatusBar();
    CommandSender::RegisterReceiver(g_app.statusBar);
    // The document line and the debugger's state; the debugger outlives the layout.
    static std::unique_ptr<DebuggerStatusInfo> statusInfo;
    statusInfo = std::make_unique<DebuggerStatusInfo>(*g_debuggerObject);
    g_app.statusBar->SetInfo(statusInfo.get());
    SetSeriousErrorQuitHandler([] { g_app.guiManager->RequestClose(); });
}

// Reopens the previous run's files when "LoadPreviousFilesOnStartup" is not 0, opens the files
// of the command line (the last becomes current), reopens the unsaved work of editors that are
// gone, and makes a new untitled document when none is current.
void OpenStartupDocuments(const std::vector<std::string>& fileNames) {
    DocViewManager& manager = g_mainLayout->DocManager();
    manager.SetOpenedFilesPath(HomeFilePath("opened_files.prj"));
    if (!g_app.prefsManager || g_app.prefsManager->GetInt("LoadPreviousFilesOnStartup") != 0)
        manager.ReopenOpenedFiles(HomeFilePath("opened_files.prj"));
    for (const std::string& fileName : fileNames)
        manager.OpenAndMakeCurrent(fileName);
    RecoverUnsavedWork(manager);
    if (!manager.CurrentView())
        manager.NewPlaceholderDocument();
}

// The "Script" receiver: starts Python and runs "startup.py" and the user's "user_startup.py".
// A script's error brings the "PythonOutput" console forward; the console runs typed statements
// through the same interpreter.
void StartPython(bool runUserStartup) {
    auto* console = dynamic_cast<PythonWindow*>(Gui().FindWidget("PythonOutput"));
    g_python = StartPythonInterface(
        g_dataDir, g_homeDir,
        [] {
            if (Widget* output = Gui().FindWidget("PythonOutput"))
                Gui().SetFocus(output);
        },
        runUserStartup);
    g_app.pythonInterface = g_python.get();
    if (console)
        console->SetInterpreter(g_python.get());
}

// SDL forks dbus-launch while it opens the window when the session has no bus. glibc's allocator
// resets its locks in the forked child, but the address sanitizer's (in this compiler's runtime)
// does not: a child forked while another thread allocates can wait forever for a lock, and the
// window never opens. Under that sanitizer start-up's threads start after the window, and the
// fork, instead of before.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kThreadsBeforeWindow = false;
#else
constexpr bool kThreadsBeforeWindow = true;
#endif

bool StartUp(const std::vector<std::string>& fileNames, bool runUserStartup) {
    const double startTime = GetTimeSeconds();
    // The interpreter starts on a thread of its own, and compiles the shipped start-up script,
    // while this one opens the window and builds the widgets (and the fonts load on another); the
    // scripts run here once it is up (StartPython).
    if (kThreadsBeforeWindow)
        BeginInterpreterStart(ShippedStartupScriptPath(g_dataDir));
    CreateKeyboardShortcuts();
    g_renderCounter = 0;
    CreatePreferences();
    CreateWidgetHistory();
    if (kThreadsBeforeWindow)
        BeginFontLoading();
    CreateResourceManager();
    if (!CreateMainWindow())
        return false;
    if (!kThreadsBeforeWindow) {
        BeginInterpreterStart(ShippedStartupScriptPath(g_dataDir));
        BeginFontLoading();
    }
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
    OpenStartupDocuments(fileNames);
    StartPython(runUserStartup);
    DebugPrint("StartTime was %.3f\n", GetTimeSeconds() - startTime);
    return true;
}

// Shutdown steps, in this order. The list of open files was already written in the frame that
// decided to quit.

// A termination signal ends the editor without asking about unsaved documents, and so does a
// close with "HotExit" on: their recovery snapshots are brought up to date and kept for the next
// start. After an ordinary close the user has decided about each, and the snapshots go.
void SaveRecoverySnapshot() {
    const bool hotExit = g_app.prefsManager && g_app.prefsManager->GetInt("HotExit") != 0;
    EndRecovery(TerminationRequested() || hotExit, hotExit && !TerminationRequested());
}

// "MainWindowMaximised" into the widget history: 1 when the window is maximised, else 0.
void SaveWindowPlacement() {
    if (g_app.widgetHistory && g_app.mainWindow)
        g_app.widgetHistory->SetInt("MainWindowMaximised", g_app.mainWindow->IsMaximised() ? 1 : 0);
}

// "local_settings.txt".
void SavePreferences() {
    if (g_app.prefsManager)
        g_app.prefsManager->SaveSettings();
}

// "widget_history.txt", entries in the order of the history table's slots.
void SaveWidgetHistory() {
    if (g_app.widgetHistory)
        g_app.widgetHistory->Save();
}

// "bookmarks.txt", leaving out the files whose bookmarks were not touched for a year.
void SaveBookmarks() {
    if (g_bookmarksManager)
        g_bookmarksManager->SaveBookmarks();
}

// A program still being debugged is ended with its process group.
void EndDebugging() {
    if (g_debugger)
        g_debugger->EndSession();
}

// "breakpoints.txt", leaving out the files whose breakpoints were not touched for a year.
void SaveBreakpoints() {
    if (g_debugger)
        g_debugger->Breakpoints().SaveBreakpoints();
}

// "recent_files.txt", oldest first.
void SaveRecentFiles() {
    GetRecentFiles().Write(HomeFilePath("recent_files.txt"));
}

// Runs on the main thread, or on the termination watchdog's thread while a script that would not
// stop is held at a line boundary.
void ShutDown() {
    if (TerminationRequested())
        DebugPrint("Ending on %s\n", TerminationSignalName());
    SaveRecoverySnapshot();
    // The loop has ended: nothing is left to close, so a serious error quits at once again.
    SetSeriousErrorQuitHandler({});
    EndDebugging();
    SaveWindowPlacement();
    SavePreferences();
    SaveWidgetHistory();
    SaveBookmarks();
    SaveBreakpoints();
    SaveRecentFiles();
    // The documents end their file watches as they go, so they go while the watcher exists.
    g_mainLayout.reset();
}

} // namespace

void RequestQuit() {
    g_quitRequested = true;
}

bool AppMain(const std::vector<std::string>& fileNames, bool runUserStartup) {
    // From here on a script that will not stop cannot keep the editor from ending.
    StartTerminationWatchdog(ShutDown, kExitCode);
    const bool started = StartUp(fileNames, runUserStartup);
    while (started && !QuitRequested()) {
        AdvanceFrame();
        KeepRecoverySnapshots();
        RenderFrame();
        // Where the loop would yield for a millisecond it sleeps until there is work (the
        // profiler's "Sleep" section).
        WaitForNextFrame();
    }
    if (!ClaimShutdown()) {
        // The watchdog gave up waiting for this thread and is ending the process.
        for (;;)
            pause();
    }
    if (started)
        ShutDown();
    return started;
}
