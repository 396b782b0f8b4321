/*
 * Keeps one replaceable message-box handler in a function-local static. ShowMessageBox sends each
 * box to that handler, or to the standard-error version when none is installed.
 */
#include "core/MessageBox.h"

#include <cstdio>
#include <string>
#include <utility>

namespace {

MessageBoxFunction& Current() {
    static MessageBoxFunction function;
    return function;
}

} // namespace

MessageBoxAnswer ShowMessageBoxOnStandardError(std::string_view title, std::string_view text,
                                               MessageBoxKind kind) {
    // %.*s prints exactly size bytes, since a string_view need not end in a null byte.
    std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(title.size()), title.data(),
                 static_cast<int>(text.size()), text.data());
    switch (kind) {
    case MessageBoxKind::Ok:
        return MessageBoxAnswer::Ok;
    case MessageBoxKind::YesNo:
        return MessageBoxAnswer::No;
    case MessageBoxKind::OkCancel:
    case MessageBoxKind::YesNoCancel:
        return MessageBoxAnswer::Cancel;
    }
    // Reached only for a value outside the listed enumerators.
    return MessageBoxAnswer::Cancel;
}

MessageBoxAnswer ShowMessageBox(std::string_view title, std::string_view text,
                                MessageBoxKind kind) {
    if (Current())
        return Current()(title, text, kind);
    return ShowMessageBoxOnStandardError(title, text, kind);
}

MessageBoxFunction SetMessageBoxFunction(MessageBoxFunction function) {
    // Swaps in the new handler and hands back the old one, so a caller can put it back later.
    return std::exchange(Current(), std::move(function));
}
