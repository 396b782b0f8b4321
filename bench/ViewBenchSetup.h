#pragma once

// What the view benchmarks need of the editor before a view can be drawn: the two pinned fonts,
// the icons, the input snapshot, the settings and syntax languages, the document environment and
// a 1920x1080 surface. False when a font does not load.

#include "core/Application.h"
#include "core/PrefsManager.h"
#include "document/DocumentEnvironment.h"
#include "platform/Font.h"
#include "platform/InputManager.h"
#include "platform/ResourceManager.h"
#include "platform/Surface.h"
#include "syntax/LanguageRegistry.h"

#include <cstdlib>

inline bool SetUpViewBench(DocumentEnvironment& environment) {
    setenv("FONTCONFIG_FILE", SCRIVLET_SOURCE_DIR "/tests/platform/fonts.conf", 0);
    static Font mainFont;
    static Font propFont;
    if (!propFont.Create("Tahoma", 8, false) || !mainFont.Create("Courier", 10, true))
        return false;
    g_mainFont = &mainFont;
    g_app.propFont = &propFont;
    static ResourceManager resources(SCRIVLET_SOURCE_DIR "/data");
    g_resourceManager = &resources;
    static InputManager input;
    g_inputManager = &input;
    static PrefsManager prefs;
    g_app.prefsManager = &prefs;
    static LanguageRegistry languages = LoadSyntaxLanguages(SCRIVLET_SOURCE_DIR "/data", &prefs);
    g_app.languageRegistry = &languages;
    SetDocumentEnvironment(&environment);
    GetSurface().Resize(1920, 1080);
    return true;
}
