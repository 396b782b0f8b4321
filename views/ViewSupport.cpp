/*
 * Holds small helpers the views share. They read a command's integer argument and read the
 * scroll-rate setting, falling back to 1. They ease drawn scroll positions toward their targets
 * once per frame, reporting whether anything moved. They also send a status line to the status bar
 * or, without one, to the document services.
 */
#include "views/ViewSupport.h"

#include "core/Application.h"
#include "core/PrefsManager.h"
#include "document/DocumentServices.h"
#include "gui/StatusBar.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

int IntArgument(CommandArgs arguments) {
    if (!arguments)
        return 0;
    // Copied so that strtol gets a string that ends in a terminator.
    const std::string text(*arguments);
    return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

double ScrollRate() {
    return g_app.prefsManager ? g_app.prefsManager->GetScrollRate() : 1.0;
}

bool ScrollTowards(double& vPosition, double vTarget, double& hPosition, double hTarget,
                   double rate) {
    const double dt = g_frameTime;
    bool moved = false;
    for (int step = 0; step < 6; ++step) {
        // Snaps to the target when within a pixel, or at once when the rate is below 0.1.
        // Otherwise each step closes part of the gap: with rate 1 and a 0.016 s frame, a 100 px
        // gap moves 1.6 px.
        if (std::abs(vTarget - vPosition) < 1 || rate < 0.1) {
            vPosition = vTarget;
            break;
        }
        vPosition += rate * (vTarget - vPosition) * std::min(dt, 0.2);
        moved = true;
    }
    vPosition = std::max(0.0, vPosition);

    if (rate < 0.1) {
        hPosition = hTarget;
    } else if (std::abs(hPosition - hTarget) > 0.1) {
        const double d = std::min(dt, 0.3);
        for (int step = 0; step < 3; ++step)
            hPosition += (hTarget - hPosition) * rate * d;
        hPosition = std::max(0.0, hPosition);
        moved = true;
    }
    return moved;
}

void ShowStatus(std::string_view text, bool error) {
    // The status bar wins when there is one; the document services are only the fallback.
    if (StatusBar* bar = g_app.statusBar) {
        if (error)
            bar->ShowError(text);
        else
            bar->ShowMessage(text);
        return;
    }
    if (error)
        GetDocumentServices().ShowError(text);
    else
        GetDocumentServices().ShowMessage(text);
}
