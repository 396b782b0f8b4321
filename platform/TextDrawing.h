#pragma once

#include <string_view>

class Font;

// Single-line 8-bit text into the surface, in the colour of SetTextColour, on a transparent
// background. (x, y) is the top-left corner of the first character cell; fractions are cut off.
// Bytes of value 32 and above are glyphs; control bytes are shown as a grey hollow box one average
// character wide. Each call returns how far it advanced, equal to GetTextWidth of the same text.

// Draws up to maxLength bytes, stopping early at a NUL byte. A null text is a serious error.
int DrawTextSimple(Font& font, float x, float y, const char* text, int maxLength = 9999);
int DrawTextSimple(Font& font, float x, float y, std::string_view text, int maxLength = 9999);

// Draws exactly length bytes of text in the main font (g_mainFont); NUL bytes are shown as boxes.
int DrawTextFixed(float x, float y, std::string_view text, int length);

// Draws one character by its code point in `cells` cells of the main font (two for a wide
// character), from whichever installed face has it; a character no face has is shown as a grey
// hollow box over its cells. Returns the advance: cells times the main font's character width.
int DrawCharacterFixed(float x, float y, char32_t codePoint, int cells);
// Shows one byte that is not part of any character (invalid UTF-8) as a box one cell wide,
// filled so that it stands apart from control bytes, with a question mark in it.
int DrawInvalidByteFixed(float x, float y);

// UTF-8 text (what the edit boxes hold) drawn in any font: a character of the 8-bit set as
// DrawTextSimple draws its byte, any other character by code point in its cells (the font's
// average width each, two for a wide character) from whichever face has it, and each byte that
// is not valid UTF-8 as the box of DrawInvalidByteFixed, one average width. Returns the advance.
int DrawUtf8Text(Font& font, float x, float y, std::string_view utf8);
// The width of the first maxBytes bytes of UTF-8 text, exactly as DrawUtf8Text advances.
int GetUtf8TextWidth(Font& font, std::string_view utf8, int maxBytes = 999999);

// printf-style text (at most 511 characters) drawn starting at x, ending at x, or centred on x.
int DrawTextF(Font& font, float x, float y, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
int DrawTextRightF(Font& font, float x, float y, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
int DrawTextCentreF(Font& font, float x, float y, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

// The width of the first min(length up to a NUL, maxLength) bytes, exactly as drawing advances.
int GetTextWidth(Font& font, std::string_view text, int maxLength = 999999);
