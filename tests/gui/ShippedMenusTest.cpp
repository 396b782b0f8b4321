// A first check of the shipped menu file, until the menu bar reads it itself: every line is
// well formed, hot keys are valid and unique within their menu, every command is known to its
// receiver, and the key map shows a key beside the main items.
#include "core/StringHelpers.h"
#include "core/TextFileReader.h"
#include "gui/KeyboardShortcutManager.h"
#include "platform/KeyNames.h"
#include "tests/gui/CommandVocabulary.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

using scrivlet_test::IsKnownCommand;
using scrivlet_test::LowerCase;

struct MenuLine {
    int line = 0;
    std::string menu;
    std::string label;
    int hotKey = -1;
    std::string object;
    std::string command;
    std::optional<std::string> arguments;
    int freeTokens = 0;
    bool keyBeforeLabel = false;
};

std::string WithoutQuotes(std::string_view text) {
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        text = text.substr(1, text.size() - 2);
    return std::string(text);
}

std::vector<MenuLine> ReadMenus(const std::string& path) {
    std::vector<MenuLine> lines;
    TextFileReader reader(path);
    EXPECT_TRUE(reader.IsOpen());
    while (reader.ReadLine()) {
        MenuLine line;
        line.line = reader.LineNumber();
        bool any = false;
        while (const auto token = reader.GetNextToken()) {
            any = true;
            const std::string_view t = *token;
            if (StartsWithNoCase(t, "menu="))
                line.menu = WithoutQuotes(t.substr(5));
            else if (StartsWithNoCase(t, "label="))
                line.label = WithoutQuotes(t.substr(6));
            else if (StartsWithNoCase(t, "key=")) {
                line.keyBeforeLabel = line.label.empty();
                line.hotKey = std::stoi(std::string(t.substr(4)));
            } else if (StartsWithNoCase(t, "object="))
                line.object = std::string(t.substr(7));
            else if (StartsWithNoCase(t, "command="))
                line.command = std::string(t.substr(8));
            else {
                line.arguments = WithoutQuotes(t);
                ++line.freeTokens;
            }
        }
        if (any)
            lines.push_back(line);
    }
    return lines;
}

const std::string kMenus = std::string(SCRIVLET_SOURCE_DIR) + "/data/config_menus.txt";

TEST(ShippedMenusTest, EveryItemIsWellFormedAndKnown) {
    const std::vector<MenuLine> lines = ReadMenus(kMenus);
    std::vector<std::string> menus;
    std::map<std::string, std::map<char, std::string>> hotKeys;
    for (const MenuLine& item : lines) {
        SCOPED_TRACE("line " + std::to_string(item.line) + ": " + item.label);
        ASSERT_FALSE(item.menu.empty());
        ASSERT_FALSE(item.label.empty());
        EXPECT_FALSE(item.keyBeforeLabel);
        EXPECT_LE(item.freeTokens, 1);
        if (std::find(menus.begin(), menus.end(), item.menu) == menus.end())
            menus.push_back(item.menu);
        if (EqualsNoCase(item.label, "separator"))
            continue;
        ASSERT_GE(item.hotKey, 0);
        ASSERT_LT(item.hotKey, static_cast<int>(item.label.size()));
        const char hotKey = ToLowerAscii(item.label[static_cast<size_t>(item.hotKey)]);
        const auto [taken, added] = hotKeys[item.menu].emplace(hotKey, item.label);
        EXPECT_TRUE(added) << "'" << hotKey << "' is already " << taken->second << "'s";
        EXPECT_TRUE(IsKnownCommand(item.object, item.command))
            << item.object << " " << item.command;
    }
    const std::vector<std::string> expected = {"File",  "Edit",  "Search", "View",
                                               "Tools", "Debug", "Help"};
    EXPECT_EQ(menus, expected);
}

TEST(ShippedMenusTest, MainItemsShowTheirKey) {
    KeyboardShortcutManager keys;
    ASSERT_TRUE(keys.LoadFile(std::string(SCRIVLET_SOURCE_DIR) + "/data/config_keys.txt"));
    std::map<std::string, std::string> shown;
    for (const MenuLine& item : ReadMenus(kMenus)) {
        CommandArgs arguments;
        if (item.arguments)
            arguments = *item.arguments;
        if (const KeyboardShortcut* s = keys.FindShortcut(item.object, item.command, arguments)) {
            const std::string modifiers = KeyboardShortcutManager::GetModifierText(*s);
            shown[item.menu + "/" + item.label] =
                (modifiers.empty() ? "" : modifiers + "+") + GetKeyName(s->key);
        }
    }
    const std::pair<const char*, const char*> cases[] = {
        {"File/New", "Ctrl+N"},
        {"File/Save", "Ctrl+S"},
        {"File/Save As...", "Shift+Ctrl+S"},
        {"File/Exit", "Ctrl+Q"},
        {"Edit/Undo", "Ctrl+Z"},
        {"Edit/Redo", "Ctrl+Y"},
        {"Edit/Toggle Comment", "Ctrl+/"},
        {"Search/Find...", "Ctrl+F"},
        {"Search/Find Next", "F3"},
        {"Search/Find Previous", "Shift+F3"},
        {"Search/Go to Line...", "Ctrl+G"},
        {"Tools/Record Macro", "Shift+Ctrl+R"},
        {"Debug/Start", "F5"},
        {"Debug/Toggle Breakpoint", "F9"},
        {"Help/About Scrivlet", "F1"},
    };
    for (const auto& [item, key] : cases)
        EXPECT_EQ(shown[item], key) << item;
}

} // namespace
