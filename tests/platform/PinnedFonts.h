#pragma once

#include "core/Application.h"
#include "platform/Font.h"

#include <cstdlib>
#include <string>

// Font tests see only the DejaVu faces (tests/platform/fonts.conf), so metrics and pixels do not
// depend on what else the machine has installed. Must run before fontconfig's first use.
inline void PinTestFonts() {
    setenv("FONTCONFIG_FILE", SCRIVLET_SOURCE_DIR "/tests/platform/fonts.conf", 1);
}

// The two fonts of the editor, created by the tests as start-up creates them; one pair serves
// every test of the process.
inline Font& MainFont() {
    static Font font;
    g_mainFont = &font;
    return font;
}
inline Font& PropFont() {
    static Font font;
    g_app.propFont = &font;
    return font;
}
