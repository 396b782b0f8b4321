#include "views/ViewSupport.h"

#include "core/Application.h"
#include "core/PrefsManager.h"
#include "document/DocumentServices.h"
#include "gui/StatusBar.h"

#include <cstdlib>
#include <string>

int IntArgument(CommandArgs arguments) {
    if (!arguments)
        return 0;
    const std::string text(*arguments);
    return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

double ScrollRate() {
    return g_app.prefsManager ? g_app.prefsManager->GetScrollRate() : 1.0;
}

void ShowStatus(std::string_view text, bool error) {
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
