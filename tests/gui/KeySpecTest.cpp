#include "gui/KeySpec.h"
#include "gui/KeyboardShortcut.h"

#include <gtest/gtest.h>

namespace {

constexpr uint8_t kShift = KeyboardShortcut::kShift;
constexpr uint8_t kAlt = KeyboardShortcut::kAlt;
constexpr uint8_t kCtrl = KeyboardShortcut::kCtrl;

struct SpecCase {
    const char* text;
    bool valid;
    int key;
    int modifiers;
};

const SpecCase kSpecCases[] = {
    {"Ctrl+Shift+F3", true, 114, kCtrl | kShift},
    {"ctrl+s", true, 'S', kCtrl},
    {"SHIFT+alt+CTRL+Home", true, 36, kShift | kAlt | kCtrl},
    {"Alt+Q", true, 'Q', kAlt},
    {"tab", true, 9, 0},
    {"TAB", true, 9, 0},
    {"Shift+Tab", true, 9, kShift},
    // Function keys: the letter and one or two digits, the second read only when present.
    {"F1", true, 112, 0},
    {"f1", true, 112, 0},
    {"F9", true, 120, 0},
    {"F10", true, 121, 0},
    {"F11", true, 122, 0},
    {"F12", true, 123, 0},
    {"Shift+F5", true, 116, kShift},
    {"F24", true, 135, 0},
    {"F0", false, 0, 0},
    {"F25", false, 0, 0},
    {"F1x", false, 0, 0},
    {"F123", false, 0, 0},
    {"F", true, 'F', 0},
    // Names of the key table, in any case.
    {"PgDn", true, 34, 0},
    {"pgup", true, 33, 0},
    {"Del", true, 127, 0},
    {"Esc", true, 27, 0},
    {"Insert", true, 45, 0},
    {"a", true, 'A', 0},
    {"7", true, '7', 0},
    {"keypad3", true, 99, 0},
    {"Ctrl+/", true, 191, kCtrl},
    {"Ctrl+=", true, 187, kCtrl},
    {"Shift", true, 16, 0},
    {"unnamed123", true, 123, 0},
    {"Ctrl+unnamed188", true, 188, kCtrl},
    {"unnamed0", false, 0, 0},
    {"unnamed256", false, 0, 0},
    {"unnamed", false, 0, 0},
    // Names with spaces cannot be written: the spec ends at the space.
    {"Keypad +", false, 0, 0},
    {"Ctrl+S and more", true, 'S', kCtrl},
    // Modifiers alone name no key; that is not an invalid spec but a line without a key.
    {"Ctrl+", true, 0, kCtrl},
    {"", true, 0, 0},
    {"Ctrl-S", false, 0, 0},
    {"Ctrl+Bogus", false, 0, 0},
    {"Hyper+A", false, 0, 0},
};

TEST(KeySpecTest, GrammarTable) {
    for (const SpecCase& c : kSpecCases) {
        SCOPED_TRACE(c.text);
        const std::optional<KeySpec> spec = ParseKeySpec(c.text);
        ASSERT_EQ(spec.has_value(), c.valid);
        if (!spec)
            continue;
        EXPECT_EQ(spec->key, c.key);
        EXPECT_EQ(spec->modifiers, c.modifiers);
    }
}

TEST(KeySpecTest, FunctionKeyAtTheEndOfTheTextReadsNothingBeyondIt) {
    // The view ends right after "F1" although the buffer goes on with a digit.
    const char buffer[] = "F12";
    const std::optional<KeySpec> spec = ParseKeySpec(std::string_view(buffer, 2));
    ASSERT_TRUE(spec);
    EXPECT_EQ(spec->key, 112);
}

} // namespace
