// Feeds arbitrary bytes to the menu file reader, from memory and from a file, then opens every
// menu it made and drives it with the arrows, Enter and each item's hot key. The two readings must
// agree; every hot key must be a character of its label and unique within its menu; a highlight
// is always an item that can be chosen (none in a menu without one); a menu registers Alt and its
// first character. Each run also asks for a folder to be read as a menu file, which is refused.
#include "core/Application.h"
#include "core/ErrorReport.h"
#include "core/MessageBox.h"
#include "core/StringHelpers.h"
#include "gui/GuiServices.h"
#include "gui/KeyboardShortcutManager.h"
#include "gui/MenuBar.h"
#include "platform/InputManager.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

void Check(bool condition) {
    if (!condition)
        std::abort();
}

bool Same(const MenuBar& a, const MenuBar& b) {
    if (a.Menus().size() != b.Menus().size())
        return false;
    for (size_t m = 0; m < a.Menus().size(); ++m) {
        const Menu& x = *a.Menus()[m];
        const Menu& y = *b.Menus()[m];
        if (x.Name() != y.Name() || x.ItemCount() != y.ItemCount())
            return false;
        for (size_t i = 0; i < x.Items().size(); ++i) {
            const MenuItem& p = x.Items()[i];
            const MenuItem& q = y.Items()[i];
            if (p.label != q.label || p.object != q.object || p.command != q.command ||
                p.arguments != q.arguments || p.hotKey != q.hotKey)
                return false;
        }
    }
    return true;
}

void CheckItems(const MenuBar& bar, const KeyboardShortcutManager& keys) {
    for (const auto& menu : bar.Menus()) {
        Check(!menu->Name().empty());
        std::set<char> hotKeys;
        for (const MenuItem& item : menu->Items()) {
            Check(item.hotKey == -1 || item.HasHotKey());
            if (item.label.empty())
                Check(item.hotKey == -1);
            if (item.HasHotKey())
                Check(hotKeys.insert(ToLowerAscii(item.HotKeyCharacter())).second);
        }
        bool registered = false;
        for (const KeyboardShortcut& s : keys.Shortcuts())
            registered = registered || (s.object == "MenuBar" && s.command == menu->Name() &&
                                        s.modifiers == KeyboardShortcut::kAlt &&
                                        s.key == static_cast<uint8_t>(menu->Name()[0]));
        Check(registered || menu->Name()[0] == '\0');
    }
}

void Frame(InputManager& input, int key, char typed) {
    if (key) {
        input.OnKeyDown(key, false);
        input.OnKeyUp(key, false);
    }
    if (typed)
        input.OnCharacter(static_cast<unsigned char>(typed));
    input.Advance();
}

void CheckHighlight(const Menu& menu) {
    const int h = menu.Highlighted();
    Check(h == -1 || (h < menu.ItemCount() && menu.Items()[static_cast<size_t>(h)].IsChoosable()));
}

void Drive(MenuBar& bar, InputManager& input) {
    const size_t menus = std::min<size_t>(bar.Menus().size(), 8);
    for (size_t m = 0; m < menus; ++m) {
        Menu& menu = *bar.Menus()[m];
        bar.ReceiveCommand("fuzz", menu.Name(), std::nullopt);
        for (const int key : {40, 40, 38, 39, 37}) {
            Frame(input, key, 0);
            bar.Advance();
            if (bar.OpenMenu())
                CheckHighlight(*bar.OpenMenu());
        }
        bar.CloseMenus();
        const size_t items = std::min<size_t>(menu.Items().size(), 8);
        for (size_t i = 0; i < items; ++i) {
            bar.ReceiveCommand("fuzz", menu.Name(), std::nullopt);
            const MenuItem& item = menu.Items()[i];
            Frame(input, 0, item.HasHotKey() ? item.HotKeyCharacter() : 'a');
            bar.Advance();
            bar.CloseMenus();
        }
        bar.ReceiveCommand("fuzz", menu.Name(), std::nullopt);
        Frame(input, kKeyEnter, 0);
        bar.Advance();
        bar.CloseMenus();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = [] {
        SetMessageBoxFunction([](std::string_view, std::string_view, MessageBoxKind kind) {
            return kind == MessageBoxKind::YesNo ? MessageBoxAnswer::No : MessageBoxAnswer::Ok;
        });
        return (std::filesystem::temp_directory_path() /
                ("scrivlet-menus-fuzz-" + std::to_string(getpid()) + ".txt"))
            .string();
    }();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    InputManager input;
    g_inputManager = &input;
    DefaultGuiServices services;
    SetGuiServices(&services);

    g_ignoreSeriousErrors = false;
    KeyboardShortcutManager keys;
    MenuBar fromText(nullptr, &keys);
    services.SetRoot(&fromText);
    fromText.LoadText(text, "fuzz %s %d.txt");
    fromText.LayOutTitles();
    CheckItems(fromText, keys);

    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(text.data(), static_cast<long>(size));
    g_ignoreSeriousErrors = false;
    KeyboardShortcutManager fileKeys;
    MenuBar fromFile(nullptr, &fileKeys);
    Check(fromFile.LoadFile(path));
    std::filesystem::remove(path);
    // The file reader also drops a carriage return that ends the text without a line feed.
    if (text.empty() || text.back() != '\r')
        Check(Same(fromText, fromFile));

    Drive(fromText, input);

    g_ignoreSeriousErrors = false;
    MenuBar folder(nullptr, &fileKeys);
    Check(!folder.LoadFile(std::filesystem::temp_directory_path().string()));
    Check(folder.Menus().empty());

    SetGuiServices(nullptr);
    g_inputManager = nullptr;
    return 0;
}
