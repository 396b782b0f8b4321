#pragma once

#include "core/CommandReceiver.h"

#include <string_view>

// Small pieces the views share.

// The leading decimal integer of a command's argument, by the C rules: blanks, a sign, digits;
// none (or no argument) is 0.
int IntArgument(CommandArgs arguments);

// The "ScrollRate" setting (1 without a settings store).
double ScrollRate();

// A line on the status bar, as an error or a plain message; without a status bar (tests,
// start-up) the document services show it.
void ShowStatus(std::string_view text, bool error);
