#pragma once

#include "core/MessageBox.h"

#include <optional>
#include <string_view>

// Shows message boxes with the window system, owned by the main window once it exists. Without
// a display (or with SDL_VIDEODRIVER set to offscreen or dummy) a box would wait for a click
// that can never come, so it is written to standard error and answered with the safe choice
// instead (ShowMessageBoxOnStandardError).
void InstallPlatformMessageBox();

// True when no one can see or answer a window: no display, or an offscreen/dummy video driver.
bool IsHeadless();

// The editor's numeric codes, as scripts and files see them. Kinds: 0 Yes/No, 1 Yes/No/Cancel,
// 2 OK, 3 OK/Cancel, -1 no box. Answers: 0 Abort, 1 Cancel, 2 No, 3 OK, 4 Retry, 5 Yes, -1 other.
std::optional<MessageBoxKind> MessageBoxKindFromCode(int code);
int MessageBoxAnswerCode(MessageBoxAnswer answer);
// Shows a box of a numeric kind and returns the numeric answer; kind -1 (or any unknown kind)
// shows nothing and answers -1.
int ShowMessageBoxWithCode(std::string_view title, std::string_view text, int kind);
