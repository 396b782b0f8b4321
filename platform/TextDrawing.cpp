/*
 * Draws and measures single-line text in the surface by splitting it into runs. Limit cuts the
 * bytes first. Walk alternates between glyph runs handed to the font and control bytes drawn as
 * boxes. WalkUtf8 gathers characters the 8-bit set holds into byte runs for Walk, and draws other
 * code points and invalid bytes itself. Drawing and measuring go through the same walk, so each
 * width function returns exactly what drawing advances. The fixed functions use g_mainFont and
 * return 0 while it is unset.
 */
#include "platform/TextDrawing.h"

#include "core/Application.h"
#include "core/Charset.h"
#include "core/ErrorReport.h"
#include "core/TextEncoding.h"
#include "platform/Drawing.h"
#include "platform/Font.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>

namespace {

constexpr Colour kControlBoxColour{178, 178, 178};
constexpr Colour kInvalidByteColour{214, 96, 64};

// Bytes 0..31 are shown as boxes (text that stops at a NUL has been cut before it).
bool IsControl(char byte) {
    return static_cast<unsigned char>(byte) < 32;
}

// The bytes that are drawn: up to maxLength, and for NUL-terminated text up to the first NUL.
std::string_view Limit(std::string_view text, int maxLength, bool stopAtNul) {
    // Cutting to maxLength comes before searching for a NUL, so a NUL beyond the limit is ignored;
    // with no NUL, find gives npos and the text stays whole. Example: "ab\0cd", maxLength 4 gives
    // "ab".
    if (maxLength <= 0)
        return {};
    text = text.substr(0, static_cast<size_t>(maxLength));
    if (stopAtNul)
        text = text.substr(0, text.find('\0'));
    return text;
}

// Walks the text as alternating runs of glyphs and control bytes, drawing when asked.
int Walk(Font& font, int x, int y, std::string_view text, bool draw) {
    int advance = 0;
    while (!text.empty()) {
        size_t length = 0;
        if (IsControl(text[0])) {
            // Each control byte gets its own box, inset one pixel on every side, and advances one
            // CharWidth: three control bytes at width 8 advance 24.
            while (length < text.size() && IsControl(text[length])) {
                if (draw)
                    DrawBox(x + advance + 1, y + 1, font.CharWidth() - 2, font.Height() - 2,
                            kControlBoxColour);
                advance += font.CharWidth();
                ++length;
            }
        } else {
            while (length < text.size() && !IsControl(text[length]))
                ++length;
            const std::string_view run = text.substr(0, length);
            // Drawing takes the advance DrawRun returns and measuring takes RunWidth, so both
            // paths add the same width only as far as the font keeps the two equal.
            advance += draw ? font.DrawRun(x + advance, y, run) : font.RunWidth(run);
        }
        text.remove_prefix(length);
    }
    return advance;
}

// Walks UTF-8 text: runs of characters the 8-bit set has go through Walk as bytes; any other
// character is drawn by code point over its cells; a byte outside any valid sequence is a box.
int WalkUtf8(Font& font, int x, int y, std::string_view text, bool draw) {
    int advance = 0;
    // An owned string, because each byte is produced from a code point rather than copied from the
    // input.
    std::string run;
    const auto flush = [&] {
        if (!run.empty())
            advance += Walk(font, x + advance, y, run, draw);
        run.clear();
    };
    while (!text.empty()) {
        const Utf8Char decoded = DecodeUtf8(text);
        text.remove_prefix(decoded.length);
        const std::optional<unsigned char> byte =
            decoded.codePoint ? CodePointToByte(*decoded.codePoint) : std::nullopt;
        if (byte) {
            run += static_cast<char>(*byte);
            continue;
        }
        // The pending byte run is drawn first, so characters keep their order and positions along
        // the line.
        flush();
        const int left = x + advance;
        // A byte outside any valid sequence gets a filled box with a question mark, one cell wide.
        if (!decoded.codePoint) {
            if (draw) {
                FillBox(left + 1, y + 1, font.CharWidth() - 2, font.Height() - 2,
                        kInvalidByteColour);
                font.DrawRun(left, y, "?");
            }
            advance += font.CharWidth();
            continue;
        }
        const int cells = CodePointCells(*decoded.codePoint);
        const int width = cells * font.CharWidth();
        // Measuring counts cells without asking the font; a character no face has gets a hollow
        // box over all its cells. Example: 2 cells at CharWidth 8 advance 16 under a box 14 wide.
        if (draw && !font.DrawCharacter(left, y, *decoded.codePoint, cells))
            DrawBox(left + 1, y + 1, width - 2, font.Height() - 2, kControlBoxColour);
        advance += width;
    }
    // Draws the byte run left at the end of the text.
    flush();
    return advance;
}

std::string FormatText(const char* format, va_list args) {
    char buffer[512];
    const int written = std::vsnprintf(buffer, sizeof buffer, format, args);
    // vsnprintf returns the length it wanted even when it truncated, so the count is clamped to
    // the 511 bytes in the buffer before the NUL. A negative result (an error) gives an empty
    // string.
    return std::string(buffer, static_cast<size_t>(std::clamp(written, 0, 511)));
}

} // namespace

int DrawTextSimple(Font& font, float x, float y, const char* text, int maxLength) {
    if (!text) {
        // A null text is reported and draws nothing.
        SeriousErrorCheck(false, "DrawTextSimple called with null string");
        return 0;
    }
    return DrawTextSimple(font, x, y, std::string_view(text), maxLength);
}

int DrawTextSimple(Font& font, float x, float y, std::string_view text, int maxLength) {
    // The casts cut fractions toward zero.
    return Walk(font, static_cast<int>(x), static_cast<int>(y), Limit(text, maxLength, true), true);
}

int DrawTextFixed(float x, float y, std::string_view text, int length) {
    if (!g_mainFont)
        return 0;
    // No stop at NUL here: every byte up to length is drawn, and NULs become boxes.
    return Walk(*g_mainFont, static_cast<int>(x), static_cast<int>(y), Limit(text, length, false),
                true);
}

int DrawCharacterFixed(float x, float y, char32_t codePoint, int cells) {
    if (!g_mainFont)
        return 0;
    Font& font = *g_mainFont;
    const int left = static_cast<int>(x);
    const int top = static_cast<int>(y);
    const int width = cells * font.CharWidth();
    if (!font.DrawCharacter(left, top, codePoint, cells))
        DrawBox(left + 1, top + 1, width - 2, font.Height() - 2, kControlBoxColour);
    return width;
}

int DrawInvalidByteFixed(float x, float y) {
    if (!g_mainFont)
        return 0;
    Font& font = *g_mainFont;
    const int left = static_cast<int>(x);
    const int top = static_cast<int>(y);
    FillBox(left + 1, top + 1, font.CharWidth() - 2, font.Height() - 2, kInvalidByteColour);
    font.DrawRun(left, top, "?");
    return font.CharWidth();
}

int GetTextWidth(Font& font, std::string_view text, int maxLength) {
    const std::string_view measured = Limit(text, maxLength, true);
    if (font.IsFixedPitch())
        return static_cast<int>(measured.size()) * font.CharWidth();
    return Walk(font, 0, 0, measured, false);
}

int DrawTextF(Font& font, float x, float y, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = FormatText(format, args);
    va_end(args);
    return DrawTextSimple(font, x, y, std::string_view(text), 9999);
}

int DrawTextRightF(Font& font, float x, float y, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = FormatText(format, args);
    va_end(args);
    // Measured with the same NUL rule as the drawing, so the text ends exactly at x.
    const int width = GetTextWidth(font, text, 999999);
    return DrawTextSimple(font, x - static_cast<float>(width), y, std::string_view(text), 9999);
}

int DrawTextCentreF(Font& font, float x, float y, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = FormatText(format, args);
    va_end(args);
    const int width = GetTextWidth(font, text, 999999);
    // Half the width as a float; DrawTextSimple then cuts the fraction off, so odd widths land
    // half a pixel left.
    return DrawTextSimple(font, x - static_cast<float>(width) / 2.0f, y, std::string_view(text),
                          9999);
}

int DrawUtf8Text(Font& font, float x, float y, std::string_view utf8) {
    return WalkUtf8(font, static_cast<int>(x), static_cast<int>(y), utf8, true);
}

int GetUtf8TextWidth(Font& font, std::string_view utf8, int maxBytes) {
    // maxBytes of 0 or less measures nothing.
    if (maxBytes <= 0)
        return 0;
    return WalkUtf8(font, 0, 0, utf8.substr(0, static_cast<size_t>(maxBytes)), false);
}
