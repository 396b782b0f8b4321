#pragma once

#include <cstdlib>
#include <string>

// Font tests see only the DejaVu faces (tests/platform/fonts.conf), so metrics and pixels do not
// depend on what else the machine has installed. Must run before fontconfig's first use.
inline void PinTestFonts() {
    setenv("FONTCONFIG_FILE", SCRIVLET_SOURCE_DIR "/tests/platform/fonts.conf", 1);
}
