#pragma once

#include "core/Colour.h"
#include "gui/GuiServices.h"

#include <string_view>

class PrefsManager;

// The colour written in a setting as "red,green,blue": the decimal number at the start of the
// text, then the numbers after the first and the second comma. Each is cut to its low 8 bits; a
// text that is not a number counts as 0. Components the text does not give, and alpha, come from
// the default. Without settings, or when the setting holds no text, the default.
Colour ReadColour(const PrefsManager* prefs, std::string_view key, const Colour& defaultColour);

// The interface colours from the "Gui...Colour" settings. A configured window background whose
// grey level is below 80 selects the dark rules, any other the light ones; the frame shades
// follow the frame colour. Without settings: DefaultGuiColours().
GuiColourTable ComputeGuiColours(const PrefsManager* prefs);
