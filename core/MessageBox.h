#pragma once

#include <functional>
#include <string_view>

enum class MessageBoxKind { Ok, OkCancel, YesNo, YesNoCancel };
enum class MessageBoxAnswer { Ok, Cancel, Yes, No };

using MessageBoxFunction =
    std::function<MessageBoxAnswer(std::string_view title, std::string_view text, MessageBoxKind)>;

// Every modal question and notice of the editor goes through this one function, so that the
// window system can show it and tests can answer and inspect it. Until something is installed
// (and whenever no display is there) the box is written to standard error and answered with
// the safe choice: No for Yes/No questions, Cancel where there is one, else OK.
MessageBoxAnswer ShowMessageBox(std::string_view title, std::string_view text, MessageBoxKind kind);

// Installs a replacement; an empty function restores the standard-error one. Returns the old one.
MessageBoxFunction SetMessageBoxFunction(MessageBoxFunction function);

// The standard-error box described above, for replacements that want to fall back on it.
MessageBoxAnswer ShowMessageBoxOnStandardError(std::string_view title, std::string_view text,
                                               MessageBoxKind kind);
