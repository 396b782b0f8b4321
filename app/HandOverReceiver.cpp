#include "app/HandOverReceiver.h"

#include "core/Application.h"
#include "core/ErrorReport.h"
#include "platform/MainWindow.h"
#include "platform/SingleInstance.h"

#include <optional>
#include <string>

namespace {

std::optional<SingleInstanceServer> g_server;

// A handed-over file opens as a dropped one does (the document manager is the window's file-open
// handler) and the window comes to the front. The reply, which the other launch exits with, is 0.
int OpenHandedOverFile(const std::string& fileName) {
    DebugPrint("Opening '%s' handed over by another launch\n", fileName.c_str());
    if (MainWindow* window = g_app.mainWindow) {
        window->BringToFront();
        window->OpenFile(fileName);
    }
    return 0;
}

} // namespace

void StartHandOverReceiver() {
    std::string error;
    g_server.emplace();
    if (!g_server->Start(error)) {
        DebugPrint("Not receiving files from other launches: %s\n", error.c_str());
        g_server.reset();
    }
}

void PollHandOverReceiver() {
    if (g_server)
        g_server->Poll(OpenHandedOverFile);
}
