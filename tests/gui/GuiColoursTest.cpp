#include "gui/GuiColours.h"
#include "core/PrefsManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Text(const Colour& c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
           std::to_string(c.a);
}

Colour Entry(const GuiColourTable& table, GuiColour colour) {
    return table[static_cast<size_t>(colour)];
}

struct ReadColourCase {
    const char* setting; // null: the setting holds no text
    Colour expected;
};

// The default is (10, 20, 30, 40) throughout, so kept components are visible.
TEST(ReadColourTest, ComponentsFromTheTextTheRestFromTheDefault) {
    const Colour fallback(10, 20, 30, 40);
    const std::vector<ReadColourCase> cases = {
        {nullptr, {10, 20, 30, 40}},
        {"100", {100, 20, 30, 40}},        // red only
        {"100,200", {100, 200, 30, 40}},   // red and green
        {"1,2,3", {1, 2, 3, 40}},          // alpha always from the default
        {"1,2,3,4", {1, 2, 3, 40}},        // a fourth number is not read
        {"white", {0, 20, 30, 40}},        // not numeric: 0 for the red it covers
        {"red,green,blue", {0, 0, 0, 40}}, // 0 for each component it covers
        {"256,257,511", {0, 1, 255, 40}},  // cut to the low 8 bits
        {"300", {44, 20, 30, 40}},         //
        {"4294967297,0,0", {1, 0, 0, 40}}, // longer than an int: still its low 8 bits
        {"-1,-2,-256", {255, 254, 0, 40}}, // a sign counts as the C library reads it
        {" 7, 8 ,9", {7, 8, 9, 40}},       // blanks before a number are skipped
        {"12abc,34", {12, 34, 30, 40}},    // digits up to the first non-digit
        {"", {0, 20, 30, 40}},             // an empty text is a text
        {"5,", {5, 0, 30, 40}},            // an empty component after a comma is 0
    };
    for (const ReadColourCase& c : cases) {
        PrefsManager prefs;
        if (c.setting)
            prefs.SetValue("GuiFrameColour", c.setting);
        EXPECT_EQ(Text(ReadColour(&prefs, "GuiFrameColour", fallback)), Text(c.expected))
            << "setting: " << (c.setting ? c.setting : "(none)");
    }
    EXPECT_EQ(Text(ReadColour(nullptr, "GuiFrameColour", fallback)), Text(fallback));
}

struct TableCase {
    const char* background; // "GuiWindowBackgroundColour", null for none
    GuiColour colour;
    Colour expected;
};

TEST(GuiColourTableTest, DarkAndLightRules) {
    const std::vector<TableCase> cases = {
        // Defaults: the dark rules.
        {nullptr, GuiColour::WindowBackground, {50, 50, 50, 255}},
        {nullptr, GuiColour::AlternateBackground, {50, 50, 50, 255}},
        {nullptr, GuiColour::Frame, {142, 142, 142, 255}},
        {nullptr, GuiColour::FrameShade0, {180, 180, 180, 255}},
        {nullptr, GuiColour::FrameShade1, {120, 120, 120, 255}},
        {nullptr, GuiColour::FrameShade2, {89, 89, 89, 255}},
        {nullptr, GuiColour::FrameShade3, {59, 59, 59, 255}},
        {nullptr, GuiColour::Selection, {60, 60, 155, 64}},
        {nullptr, GuiColour::Highlight, {65, 65, 65, 255}},
        {nullptr, GuiColour::StrongHighlight, {85, 85, 85, 255}},
        {nullptr, GuiColour::TextNormal, {200, 200, 200, 255}},
        {nullptr, GuiColour::TextFrame, {0, 0, 0, 255}},
        {nullptr, GuiColour::FocusBox, {255, 120, 120, 255}},
        // 240,240,240 is light: the window background is reduced, the configured one is the
        // alternate background, the text is dark.
        {"240,240,240", GuiColour::WindowBackground, {215, 215, 215, 255}},
        {"240,240,240", GuiColour::AlternateBackground, {240, 240, 240, 255}},
        {"240,240,240", GuiColour::Frame, {200, 200, 200, 255}},
        {"240,240,240", GuiColour::TextNormal, {64, 64, 64, 255}},
        {"240,240,240", GuiColour::Highlight, {230, 230, 230, 255}},
        {"240,240,240", GuiColour::StrongHighlight, {220, 220, 220, 255}},
        {"240,240,240", GuiColour::Selection, {130, 130, 255, 64}},
        {"240,240,240", GuiColour::TextComment, {0, 128, 0, 255}},
        {"240,240,240", GuiColour::FocusBox, {120, 20, 20, 255}},
        {"240,240,240", GuiColour::FrameShade3, {84, 84, 84, 255}},
        // 100 changes only red; (100, 50, 50) is still dark.
        {"100", GuiColour::WindowBackground, {100, 50, 50, 255}},
        {"100", GuiColour::AlternateBackground, {100, 50, 50, 255}},
        {"100", GuiColour::TextNormal, {200, 200, 200, 255}},
    };
    for (const TableCase& c : cases) {
        PrefsManager prefs;
        if (c.background)
            prefs.SetValue("GuiWindowBackgroundColour", c.background);
        const GuiColourTable table = ComputeGuiColours(&prefs);
        EXPECT_EQ(Text(Entry(table, c.colour)), Text(c.expected))
            << "background " << (c.background ? c.background : "(default)") << ", colour "
            << static_cast<int>(c.colour);
    }
}

// A dark frame colour is shaded lighter, and its text turns light.
TEST(GuiColourTableTest, DarkFrameShadesGetLighter) {
    PrefsManager prefs;
    prefs.SetValue("GuiFrameColour", "50,50,50");
    const GuiColourTable table = ComputeGuiColours(&prefs);
    const std::vector<std::pair<GuiColour, Colour>> expected = {
        {GuiColour::FrameShade0, {20, 20, 20, 255}},
        {GuiColour::FrameShade1, {60, 60, 60, 255}},
        {GuiColour::FrameShade2, {80, 80, 80, 255}},
        {GuiColour::FrameShade3, {100, 100, 100, 255}},
        {GuiColour::TextFrame, {200, 200, 200, 255}},
    };
    for (const auto& [colour, value] : expected)
        EXPECT_EQ(Text(Entry(table, colour)), Text(value)) << static_cast<int>(colour);
}

TEST(GuiColourTableTest, WithoutSettingsItIsTheDefaultTable) {
    const GuiColourTable computed = ComputeGuiColours(nullptr);
    const GuiColourTable defaults = DefaultGuiColours();
    for (size_t i = 0; i < computed.size(); ++i)
        EXPECT_EQ(Text(computed[i]), Text(defaults[i])) << "colour " << i;
}

// A setting overrides its colour only; the selection blend follows the selection setting.
TEST(GuiColourTableTest, SettingsOverrideTheirOwnColour) {
    PrefsManager prefs;
    prefs.SetValue("GuiSelectionBlockColour", "0,0,0");
    prefs.SetValue("GuiTextColourKeyword", "1,2,3");
    const GuiColourTable table = ComputeGuiColours(&prefs);
    EXPECT_EQ(Text(Entry(table, GuiColour::Selection)), "0,0,0,64");
    EXPECT_EQ(Text(Entry(table, GuiColour::SelectionBlend)), "25,25,25,159");
    EXPECT_EQ(Text(Entry(table, GuiColour::TextKeyword)), "1,2,3,255");
    EXPECT_EQ(Text(Entry(table, GuiColour::TextString)), "255,128,128,255");
}

} // namespace
