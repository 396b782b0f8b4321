/*
 * Shows broken invariants and warnings in message boxes and writes developer diagnostics to
 * standard error, each message formatted with a length cap. On a failed check, SeriousErrorCheck
 * asks whether to quit: Yes runs the handler stored by SetSeriousErrorQuitHandler, or exits when
 * none is set; No sets the shared flag, which makes every later serious check return at once.
 */
#include "core/ErrorReport.h"

#include "core/MessageBox.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

std::atomic<bool> g_ignoreSeriousErrors{false};

namespace {

std::function<void()>& QuitHandler() {
    static std::function<void()> handler;
    return handler;
}

// Formats like printf, cut at the given number of characters (messages are kept short so a box
// stays readable; a cut message is still shown).
std::string FormatLimited(size_t limit, const char* format, va_list args) {
    // One byte more than the limit leaves room for the terminating NUL that vsnprintf writes.
    std::string text(limit + 1, '\0');
    const int written = std::vsnprintf(text.data(), text.size(), format, args);
    // vsnprintf returns the full length, so a 2000-character message gives 2000 and is cut to the
    // limit; a negative return (a formatting failure) leaves an empty text.
    text.resize(written < 0 ? 0 : std::min(static_cast<size_t>(written), limit));
    return text;
}

} // namespace

void SeriousErrorCheck(bool condition, const char* format, ...) {
    if (condition || g_ignoreSeriousErrors)
        return;
    va_list args;
    va_start(args, format);
    std::string text = FormatLimited(1023, format, args);
    va_end(args);
    text += "\nDo you want to quit?";
    if (ShowMessageBox("Serious Error", text, MessageBoxKind::YesNo) == MessageBoxAnswer::Yes) {
        if (!QuitHandler())
            std::exit(-1);
        QuitHandler()();
        // The handler may leave the process running, so the caller carries on and the ignore flag
        // stays unset.
        return;
    }
    g_ignoreSeriousErrors = true;
}

void SetSeriousErrorQuitHandler(std::function<void()> handler) {
    QuitHandler() = std::move(handler);
}

void WarningCheck(bool condition, const char* format, ...) {
    if (condition)
        return;
    va_list args;
    va_start(args, format);
    const std::string text = FormatLimited(511, format, args);
    va_end(args);
    ShowMessageBox("Warning", text, MessageBoxKind::Ok);
}

void DebugPrint(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = FormatLimited(511, format, args);
    va_end(args);
    std::fputs(text.c_str(), stderr);
}
