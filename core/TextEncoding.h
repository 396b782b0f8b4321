#pragma once

#include <string_view>

// How a document's bytes are read as characters. Documents are bytes either way; the encoding
// only decides how they are stepped over, measured, shown and typed.
//
// EightBit: every byte is one character of one cell (core/Charset.h maps it to a code point).
// Utf8: a valid UTF-8 sequence is one character of one cell, or two for East Asian wide
// characters; each byte that is not part of a valid sequence is a character of its own, shown
// as a box, so that any bytes can be stepped over and survive unchanged.
enum class TextEncoding { EightBit, Utf8 };

// "UTF-8" or "8-bit": the names the status bar shows and "SetEncoding" takes.
std::string_view EncodingName(TextEncoding encoding);
// Reads a name, in any case, with or without the hyphen ("utf8", "8bit"); false when unknown.
bool ParseEncodingName(std::string_view name, TextEncoding& encoding);

// One character of a line as the encoding sees it.
struct TextCharacter {
    char32_t codePoint = 0; // for an invalid byte, the byte's value
    int length = 1;         // bytes
    int cells = 1;          // display cells
    bool valid = true;      // false for a byte outside any valid UTF-8 sequence
};

// The character starting at byte x (0 <= x < size).
TextCharacter CharacterAt(std::string_view line, int x, TextEncoding encoding);
// The start of the character after the one at x, and of the one before x; x itself at either end.
int NextCharacterStart(std::string_view line, int x, TextEncoding encoding);
int PreviousCharacterStart(std::string_view line, int x, TextEncoding encoding);

// The start of the character that holds byte x (x itself when it starts one); x when it is
// outside the line.
int CharacterStart(std::string_view line, int x, TextEncoding encoding);

// The start of the first character from byte `from` on that does not fit in `cells` display cells
// (the line's size when the rest fits): where a row or line of that width ends.
int FitCells(std::string_view line, int from, int cells, TextEncoding encoding);

// The display cells of a code point: 2 for East Asian wide and full-width characters (CJK, most
// emoji), else 1. Combining marks take a cell of their own.
int CodePointCells(char32_t codePoint);

// What word moves and word selection see in a character. In 8-bit only ASCII letters, digits
// and '_' make words; in UTF-8 letters of every script (and ideographs) do too, while
// punctuation, symbols, emoji and invalid bytes do not.
enum class CharacterKind { Blank, Word, Other };
CharacterKind KindOf(const TextCharacter& character, TextEncoding encoding);
// Whether a word starts or ends between a character of kind `previous` and one of kind `at`:
// at white space only the first of a run is one; elsewhere a change between word and not-word.
bool IsKindBoundary(CharacterKind at, CharacterKind previous);

// True when the text holds no byte of 128 or above.
bool IsAscii(std::string_view text);
// True when the whole text is well-formed UTF-8 (no overlong forms, surrogates or values past
// U+10FFFF). A sequence cut by the end of the text is not well-formed.
bool IsValidUtf8(std::string_view text);

// What a file's bytes say about their encoding: a byte-order mark, valid UTF-8 with at least one
// character beyond ASCII, pure ASCII (either encoding reads it the same), or neither.
enum class EncodingEvidence { ByteOrderMark, Utf8, Ascii, EightBit };

inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// Gathers evidence piece by piece (a file's lines): each piece must be valid UTF-8 on its own.
class EncodingDetector {
public:
    // The first piece of the file; a leading byte-order mark decides at once.
    void Start(std::string_view firstPiece);
    void Add(std::string_view piece);
    EncodingEvidence Result() const;
    // Once the bytes are known not to be UTF-8, nothing more needs to be read.
    bool Decided() const { return m_invalid || m_byteOrderMark; }
    // Takes in what another detector found in other pieces of the same file (read in parallel).
    void Merge(const EncodingDetector& other);

private:
    bool m_byteOrderMark = false;
    bool m_invalid = false;
    bool m_nonAscii = false;
};
