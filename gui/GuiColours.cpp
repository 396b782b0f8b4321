/*
 * Builds the GUI colour table from preferences. Each entry is read from a key as red, green and
 * blue numbers separated by commas, and falls back to a default that depends on whether the
 * configured window background counts as dark. Derived entries such as the frame shades, the
 * selection blend and the frame text are computed from values read earlier in the same function,
 * so the order of the reads matters.
 */
#include "gui/GuiColours.h"

#include "core/PrefsManager.h"
#include "core/StringHelpers.h"

#include <cstdint>
#include <optional>
#include <string>

namespace {

// The number at the start of the text as the C library's atoi reads it (leading blanks, a sign,
// then digits), kept to its low 8 bits. Unsigned arithmetic wraps, and the low 8 bits of the
// wrapped value are those of the real number however long it is.
uint8_t LowByteOfNumber(std::string_view text) {
    size_t i = 0;
    // Only spaces and tabs are skipped, and text with no digits after them gives 0.
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    uint32_t value = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i)
        value = value * 10u + static_cast<uint32_t>(text[i] - '0');
    if (negative)
        value = 0u - value;
    return static_cast<uint8_t>(value & 0xFFu);
}

size_t IndexOf(GuiColour colour) {
    // The table is indexed by the enum's underlying value, so each enumerator's value must be a
    // valid index into it.
    return static_cast<size_t>(colour);
}

} // namespace

Colour ReadColour(const PrefsManager* prefs, std::string_view key, const Colour& defaultColour) {
    // Without preferences or without the key, the whole default colour is returned unchanged.
    if (!prefs)
        return defaultColour;
    const std::optional<std::string> text = prefs->GetStringValue(key);
    if (!text)
        return defaultColour;
    // Starting from the default keeps its alpha, and keeps green and blue when the text has fewer
    // than three fields.
    Colour colour = defaultColour;
    std::string_view rest = *text;
    colour.r = LowByteOfNumber(rest);
    // Each later component starts after the next comma. For example, "10, 20" gives red 10, green
    // 20 and the default blue, because the blank after the comma is skipped.
    size_t comma = rest.find(',');
    if (comma == std::string_view::npos)
        return colour;
    rest.remove_prefix(comma + 1);
    colour.g = LowByteOfNumber(rest);
    comma = rest.find(',');
    if (comma == std::string_view::npos)
        return colour;
    rest.remove_prefix(comma + 1);
    colour.b = LowByteOfNumber(rest);
    return colour;
}

GuiColourTable ComputeGuiColours(const PrefsManager* prefs) {
    GuiColourTable table;
    auto set = [&table](GuiColour colour, const Colour& value) { table[IndexOf(colour)] = value; };
    auto read = [prefs](std::string_view key, const Colour& dark, const Colour& light,
                        bool isDark) { return ReadColour(prefs, key, isDark ? dark : light); };

    const Colour configured = ReadColour(prefs, "GuiWindowBackgroundColour", {50, 50, 50, 255});
    // Darkness is judged on the configured colour before any adjustment, and it chooses every dark
    // or light default below.
    const bool dark = configured.GreyLevel() < 80;
    // A light background is darkened by 25 per channel for windows, while AlternateBackground
    // keeps the configured value.
    const Colour background = dark ? configured : configured - Colour(25, 25, 25);
    set(GuiColour::AlternateBackground, configured);
    set(GuiColour::WindowBackground, background);

    const Colour frame =
        read("GuiFrameColour", Colour(200, 200, 200, 255) / 1.4, Colour(200, 200, 200, 255), dark);
    set(GuiColour::Frame, frame);
    // A light frame is shaded darker towards shade 3, a dark one lighter.
    const bool lightFrame = frame.GreyLevel() >= 100;
    set(GuiColour::FrameShade0, frame * (lightFrame ? 1.27 : 0.4));
    set(GuiColour::FrameShade1, frame * (lightFrame ? 0.85 : 1.2));
    set(GuiColour::FrameShade2, frame * (lightFrame ? 0.63 : 1.6));
    set(GuiColour::FrameShade3, frame * (lightFrame ? 0.42 : 2.0));

    const Colour selection =
        read("GuiSelectionBlockColour", {60, 60, 155, 64}, {130, 130, 255, 64}, dark);
    set(GuiColour::Selection, selection);
    set(GuiColour::SelectionBlend, selection.Blend(configured, 0.5));
    set(GuiColour::Highlight, read("GuiHighlightColour", configured + Colour(15, 15, 15),
                                   configured - Colour(10, 10, 10), dark));
    set(GuiColour::StrongHighlight,
        read("GuiStrongHighlightColour", configured + Colour(35, 35, 35),
             configured - Colour(20, 20, 20), dark));

    set(GuiColour::TextNormal,
        read("GuiTextColourNormal", {200, 200, 200, 255}, background * 0.3, dark));
    set(GuiColour::TextComment,
        read("GuiTextColourComment", {120, 235, 120, 255}, {0, 128, 0, 255}, dark));
    set(GuiColour::TextKeyword,
        read("GuiTextColourKeyword", {148, 205, 255, 255}, {0, 0, 255, 255}, dark));
    set(GuiColour::TextString,
        read("GuiTextColourString", {255, 128, 128, 255}, {200, 0, 0, 255}, dark));
    set(GuiColour::TextNumber,
        read("GuiTextColourNumber", {255, 180, 128, 255}, {200, 0, 0, 255}, dark));
    // The frame text default follows the frame's grey level rather than the dark flag, so a light
    // frame on a dark background still gets black text.
    const Colour frameText =
        frame.GreyLevel() < 80 ? Colour(200, 200, 200, 255) : Colour(0, 0, 0, 255);
    set(GuiColour::TextFrame, ReadColour(prefs, "GuiTextColourFrame", frameText));
    set(GuiColour::FocusBox,
        read("GuiFocusBoxColour", {255, 120, 120, 255}, {120, 20, 20, 255}, dark));
    // Every entry of the table is set above before it is returned.
    return table;
}
