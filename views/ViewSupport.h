#pragma once

#include "core/CommandReceiver.h"

#include <string_view>

// Small pieces the views share.

// The leading decimal integer of a command's argument, by the C rules: blanks, a sign, digits;
// none (or no argument) is 0.
int IntArgument(CommandArgs arguments);

// The "ScrollRate" setting (1 without a settings store).
double ScrollRate();

// Moves the drawn scroll positions towards their targets as the views scroll: vertically in up
// to six steps of min(frame time, 0.2) s, horizontally in three of min(frame time, 0.3) s, at
// once when `rate` is below 0.1; never below 0. True when a step moved (a redraw is due).
bool ScrollTowards(double& vPosition, double vTarget, double& hPosition, double hTarget,
                   double rate);

// A line on the status bar, as an error or a plain message; without a status bar (tests,
// start-up) the document services show it.
void ShowStatus(std::string_view text, bool error);
