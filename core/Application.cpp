/*
 * Defines the process-wide objects the header declares: the application record, pointers left null
 * until start-up fills them, the desktop colours, frame timing, the redraw counter, and the two
 * folders that HomeFilePath and DataFilePath join file names onto.
 */
#include "core/Application.h"

Application g_app;

Font* g_mainFont = nullptr;
InputManager* g_inputManager = nullptr;
KeyboardShortcutManager* g_keyboardShortcutManager = nullptr;
ResourceManager* g_resourceManager = nullptr;
BookmarksManager* g_bookmarksManager = nullptr;
Debugger* g_debugger = nullptr;

// A light desktop theme until the platform reports the real ones.
Colour g_windowColour(255, 255, 255);
Colour g_buttonFaceColour(240, 240, 240);

double g_frameTime = 0.0;
std::atomic<int> g_renderCounter{0};
bool g_rendering = false;

std::string g_homeDir;
std::string g_dataDir;

void RequestRedraw() {
    // Zero restarts the count, so the frame loop draws again until it reaches 5.
    g_renderCounter = 0;
}

namespace {

// Folders carry no trailing slash, so folder "/h" and name "a.txt" give "/h/a.txt"; an empty
// folder gives "/a.txt".
std::string Join(const std::string& folder, std::string_view name) {
    std::string path = folder;
    path += '/';
    path += name;
    return path;
}

} // namespace

std::string HomeFilePath(std::string_view name) {
    return Join(g_homeDir, name);
}

std::string DataFilePath(std::string_view name) {
    return Join(g_dataDir, name);
}
