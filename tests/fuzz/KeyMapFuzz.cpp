// Feeds arbitrary bytes to the shortcut file reader, both from memory and from a file, and then
// presses every key the text bound. The two readings must agree, every shortcut kept must be
// complete, and a pressed key must send a command. Each run also asks for a folder to be read as
// a shortcut file, which must be refused.
#include "core/ErrorReport.h"
#include "core/MessageBox.h"
#include "gui/KeyboardShortcutManager.h"
#include "gui/ShortcutTarget.h"
#include "platform/InputManager.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

void Check(bool condition) {
    if (!condition)
        std::abort();
}

// Everything has the focus; commands are only counted.
class CountingTarget : public ShortcutTarget {
public:
    std::optional<std::string> FocusedWidgetName() override { return "Focused"; }
    bool FocusIsOrContains(std::string_view) override { return true; }
    CommandResult SendCommand(std::string_view, std::string_view object, std::string_view command,
                              CommandArgs) override {
        Check(!object.empty() && !command.empty());
        ++sent;
        return CommandResult::Nothing();
    }
    int sent = 0;
};

bool Same(const KeyboardShortcut& a, const KeyboardShortcut& b) {
    return a.key == b.key && a.modifiers == b.modifiers && a.flags == b.flags &&
           a.object == b.object && a.command == b.command && a.arguments == b.arguments &&
           a.focus == b.focus;
}

void Press(const KeyboardShortcut& shortcut, KeyboardShortcutManager& manager) {
    InputManager input;
    if (shortcut.modifiers & KeyboardShortcut::kShift)
        input.OnKeyDown(kKeyShift, false);
    if (shortcut.modifiers & KeyboardShortcut::kCtrl)
        input.OnKeyDown(kKeyCtrl, false);
    if (shortcut.modifiers & KeyboardShortcut::kAlt)
        input.OnKeyDown(kKeyAlt, true);
    input.Advance();
    if (shortcut.IsUpEvent())
        input.OnKeyUp(shortcut.key, false);
    else
        input.OnKeyDown(shortcut.key, (shortcut.modifiers & KeyboardShortcut::kAlt) != 0);
    input.Advance();
    CountingTarget target;
    manager.Dispatch(input, target);
    // Delete goes down as 127 without Alt, as 46 with it: a shortcut on the other code of the
    // same key does not hear it.
    if (shortcut.key != kKeyDeletePlatform && shortcut.key != kKeyDelete)
        Check(target.sent > 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = [] {
        SetMessageBoxFunction([](std::string_view, std::string_view, MessageBoxKind kind) {
            return kind == MessageBoxKind::YesNo ? MessageBoxAnswer::No : MessageBoxAnswer::Ok;
        });
        return (std::filesystem::temp_directory_path() /
                ("scrivlet-keymap-fuzz-" + std::to_string(getpid()) + ".txt"))
            .string();
    }();
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    g_ignoreSeriousErrors = false;
    KeyboardShortcutManager fromText;
    fromText.LoadText(text, "fuzz %s %d.txt");
    for (const KeyboardShortcut& shortcut : fromText.Shortcuts())
        Check(shortcut.key != 0 && !shortcut.object.empty() && !shortcut.command.empty() &&
              !shortcut.focus.empty());

    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(text.data(), static_cast<long>(size));
    g_ignoreSeriousErrors = false;
    KeyboardShortcutManager fromFile;
    Check(fromFile.LoadFile(path));
    std::filesystem::remove(path);
    // The file reader also drops a carriage return that ends the text without a line feed.
    if (text.empty() || text.back() != '\r') {
        Check(fromFile.Shortcuts().size() == fromText.Shortcuts().size());
        for (size_t i = 0; i < fromText.Shortcuts().size(); ++i)
            Check(Same(fromFile.Shortcuts()[i], fromText.Shortcuts()[i]));
    }

    const size_t pressed = std::min<size_t>(fromText.Shortcuts().size(), 16);
    for (size_t i = 0; i < pressed; ++i) {
        const KeyboardShortcut shortcut = fromText.Shortcuts()[i];
        Press(shortcut, fromText);
    }

    g_ignoreSeriousErrors = false;
    KeyboardShortcutManager folder;
    Check(!folder.LoadFile(std::filesystem::temp_directory_path().string()));
    Check(folder.Shortcuts().empty());
    return 0;
}
