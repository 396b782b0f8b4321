#pragma once

#include "core/TextEncoding.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

// A sheet of paper in points (1/72 inch), as a printer or the PDF back end reports it.
struct PaperSize {
    std::string name;
    double width = 0;
    double height = 0;
};

// The A4 sheet, used when nothing says otherwise.
PaperSize A4Paper();

// The pages of a print job drawn as a PDF document (cairo), whose bytes go to a sink: a printer
// queue's job or the user's own file. Text is 8-bit: each byte is one character of the editor's
// character table, drawn in a fixed-pitch face so that every character takes one column.
class PrintCanvas {
public:
    PrintCanvas();
    ~PrintCanvas();
    PrintCanvas(const PrintCanvas&) = delete;
    PrintCanvas& operator=(const PrintCanvas&) = delete;

    // Receives the document's bytes as they are produced; false when they could not be kept.
    using Sink = std::function<bool(std::string_view bytes)>;

    // Starts a document with pages of the given size, the title in its properties, and the
    // fixed-pitch face fontconfig finds for faceName ("Courier" stands for the system's
    // monospace face) at pointSize. False, with Error(), when no face is found.
    bool Open(Sink sink, const PaperSize& paper, std::string_view title, std::string_view faceName,
              double pointSize);
    bool IsOpen() const;

    // The face's metrics in points: the advance of every character and the line height
    // (ascent + descent).
    double CharWidth() const { return m_charWidth; }
    double LineHeight() const { return m_lineHeight; }

    // Draws bytes with the top of their line at (x, top). Control characters, which have no
    // glyph, print as '?' so that each byte still takes its column. In UTF-8 each character
    // takes its display cells (two for a wide one) and a byte that is not valid UTF-8 prints as
    // '?' in one column.
    void DrawText(double x, double top, std::string_view bytes,
                  TextEncoding encoding = TextEncoding::EightBit);
    // Ends the page being drawn; the next text goes on a new page.
    void EndPage();

    // Writes the rest of the document; false, with Error(), when anything failed (the sink too).
    bool Close();
    // Stops without caring for the rest of the document.
    void Abandon();

    const std::string& Error() const { return m_error; }

    // What an open document holds (cairo's objects and the sink); defined in the .cpp.
    struct State;

private:
    std::unique_ptr<State> m_state;
    double m_charWidth = 0;
    double m_lineHeight = 0;
    double m_ascent = 0;
    std::string m_error;
};
