#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct TextRunStrip;

// One of the editor's two faces with its metrics (g_mainFont and g_app.propFont,
// core/Application.h). Text is 8-bit: each byte is one glyph, looked up through the editor's
// character table. Every width is whole pixels and equals what drawing advances, so measured and
// drawn text always line up.
class Font {
public:
    Font();
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Finds the face (fontconfig) at the point size (at 96 dots per inch) and fills the metrics.
    // fixedPitch asks for a monospaced face. "Courier" and "Tahoma" stand for the system's
    // monospace and sans-serif faces; any other name that is not found is replaced by the
    // nearest face with a warning. Returns false (after a serious error) when no face loads.
    bool Create(std::string_view faceName, int pointSize, bool fixedPitch);
    // Create in two halves, for a font made on another thread: Load finds and loads the face and
    // shows nothing; ReportLoad, on the thread that shows messages, gives the messages Create
    // would have given and returns what it would have returned. No other thread may use the font
    // between the two.
    void Load(std::string_view faceName, int pointSize, bool fixedPitch);
    bool ReportLoad();

    bool IsValid() const;
    // True when every character advances by the same width (decided from the glyphs).
    bool IsFixedPitch() const { return m_fixedPitch; }
    // The average character width; for a fixed-pitch face the advance of every character.
    int CharWidth() const { return m_charWidth; }
    // The character cell height (ascent + descent): the line height of every widget.
    int Height() const { return m_height; }
    int Ascent() const { return m_ascent; }
    // The family the face lookup chose.
    const std::string& ChosenFamily() const { return m_family; }

    // The advance of one byte's glyph.
    int Advance(unsigned char byte);
    // The width of a run of printable bytes (values 32 and above).
    int RunWidth(std::string_view run);
    // Draws a run of printable bytes with the cell's top-left corner at (x, y) in the surface's
    // text colour, blending the glyphs' edges, inside the clip. Returns the advance.
    int DrawRun(int x, int y, std::string_view run);

    // A text's run of glyphs looked up once, for a caller that draws the same texts frame after
    // frame (the rows of a list) and need not look each one up by its bytes every time.
    struct KeptRun {
        const TextRunStrip* strip = nullptr;
        uint64_t face = 0;  // the face that made it
        uint64_t drops = 0; // how many strips that face had dropped then
    };
    // The kept run of a text that DrawTextSimple draws as one run the font keeps (no byte below
    // 32, not too long, not empty); for any other text a KeptRun that is not kept.
    KeptRun KeepRun(std::string_view text);
    // Whether a kept run may still be drawn: this font's face made it and has dropped no strip
    // since (a font created again, or strips dropped for room, end it).
    bool IsKept(const KeptRun& kept) const;
    // Draws a kept run (IsKept) with exactly the pixels of DrawTextSimple of its text at (x, y);
    // returns the advance.
    int DrawKeptRun(int x, int y, const KeptRun& kept);

    // Draws one character given by its code point in `cells` character cells of this font
    // (two for a wide character) with the first cell's top-left corner at (x, y). A character
    // the face lacks comes from the first face fontconfig finds for it (the fallback chain); its
    // glyph is made once and kept. False, drawing nothing, when no installed face has it.
    bool DrawCharacter(int x, int y, char32_t codePoint, int cells);

private:
    struct Face;
    std::unique_ptr<Face> m_face;
    bool m_fixedPitch = false;
    int m_charWidth = 0;
    int m_height = 0;
    int m_ascent = 0;
    std::string m_family;
    // What the last Load was asked for, and whether that face (or its generic stand-in) was found.
    std::string m_requestedName;
    bool m_requestedFound = false;
};
