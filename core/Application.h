#pragma once

#include "core/Colour.h"

#include <atomic>
#include <string>
#include <string_view>

// The long-lived objects of the editor. Start-up creates each once, in a fixed order, and none
// is destroyed before the process ends; app/ owns them, these are the pointers through which the
// rest of the editor reaches them. A pointer is null until start-up has created its object.
class Font;
class MainWindow;
class PrefsManager;
class PythonInterface;
class LanguageRegistry;
class DocViewManager;
class GuiManager;
class StatusBar;
class WidgetHistory;
class InputManager;
class KeyboardShortcutManager;
class ResourceManager;
class BookmarksManager;
class Debugger;

struct Application {
    // The proportional interface font; its character height is the row height of the GUI.
    Font* propFont = nullptr;
    MainWindow* mainWindow = nullptr;
    PrefsManager* prefsManager = nullptr;
    PythonInterface* pythonInterface = nullptr;
    LanguageRegistry* languageRegistry = nullptr;
    DocViewManager* docViewManager = nullptr;
    GuiManager* guiManager = nullptr;
    StatusBar* statusBar = nullptr;
    WidgetHistory* widgetHistory = nullptr;
};

extern Application g_app;

// The other process-wide objects made by start-up.
extern Font* g_mainFont; // the fixed-pitch font of documents
extern InputManager* g_inputManager;
extern KeyboardShortcutManager* g_keyboardShortcutManager;
extern ResourceManager* g_resourceManager;
extern BookmarksManager* g_bookmarksManager;
extern Debugger* g_debugger;

// The window and button-face colours of the desktop, used by the GUI's colour table.
extern Colour g_windowColour;
extern Colour g_buttonFaceColour;

// Seconds since the previous frame, never negative; read by widgets that animate.
extern double g_frameTime;

// Frames rendered since the last redraw request. The frame loop draws while it is below 5.
extern std::atomic<int> g_renderCounter;

// Anything that changes what is shown calls this, so the next frames are drawn.
void RequestRedraw();

// True while the frame loop renders (the profiler reads it).
extern bool g_rendering;

// The per-user folder holding settings, history and the other per-user files: forward slashes,
// no trailing slash. Set by the process entry before start-up.
extern std::string g_homeDir;

// The folder of the shipped configuration, syntax files and icons (absolute, no trailing slash).
extern std::string g_dataDir;

// g_homeDir or g_dataDir joined with a file name: HomeFilePath("local_settings.txt").
std::string HomeFilePath(std::string_view name);
std::string DataFilePath(std::string_view name);
