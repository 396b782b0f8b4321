#include "PinnedFonts.h"

#include "core/Application.h"
#include "core/ErrorReport.h"
#include "core/MessageBox.h"
#include "platform/Drawing.h"
#include "platform/Font.h"
#include "platform/Surface.h"
#include "platform/TextDrawing.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

constexpr Colour kWhite{255, 255, 255};
constexpr uint32_t kBoxGrey = 0xB2B2B2;

// Fonts are created once for all tests: creation is what start-up does once.
class FontTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        PinTestFonts();
        const MessageBoxFunction previous = SetMessageBoxFunction(Record);
        ASSERT_TRUE(PropFont().Create("Tahoma", 8, false));
        ASSERT_TRUE(MainFont().Create("Courier", 10, true));
        SetMessageBoxFunction(previous);
    }

    void SetUp() override {
        Boxes().clear();
        g_ignoreSeriousErrors = false;
        m_previous = SetMessageBoxFunction(Record);
        GetSurface().Resize(200, 40);
        SetTextColour(kWhite);
    }
    void TearDown() override {
        SetMessageBoxFunction(m_previous);
        g_ignoreSeriousErrors = false;
    }

    static std::vector<std::string>& Boxes() {
        static std::vector<std::string> boxes;
        return boxes;
    }
    static MessageBoxAnswer Record(std::string_view title, std::string_view text, MessageBoxKind) {
        Boxes().push_back(std::string(title) + ": " + std::string(text));
        return MessageBoxAnswer::No;
    }

    // Columns [from, to) of the surface that hold any non-black pixel.
    static bool ColumnsInk(int from, int to) {
        const Surface& s = GetSurface();
        for (int x = from; x < to; ++x)
            for (int y = 0; y < s.Height(); ++y)
                if (s.GetPixel(x, y) != 0)
                    return true;
        return false;
    }
    // The surface pixels that are set, as a picture of one text line for comparisons.
    static std::vector<uint32_t> Snapshot() {
        const Surface& s = GetSurface();
        return std::vector<uint32_t>(s.Pixels(),
                                     s.Pixels() + static_cast<size_t>(s.Width()) * s.Height());
    }

    MessageBoxFunction m_previous;
};

TEST_F(FontTest, DefaultNamesResolveSilentlyToTheSystemFaces) {
    EXPECT_EQ(MainFont().ChosenFamily(), "DejaVu Sans Mono");
    EXPECT_EQ(PropFont().ChosenFamily(), "DejaVu Sans");
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(FontTest, MetricsFollowTheFaceAt96Dpi) {
    // 10 points at 96 dpi is a 13-pixel em. DejaVu Sans Mono advances 1233/2048 em (7.8 pixels,
    // 8 once hinted); its ascent 1901/2048 and descent 483/2048 em round up to 13 + 4 pixels.
    EXPECT_TRUE(MainFont().IsFixedPitch());
    EXPECT_EQ(MainFont().CharWidth(), 8);
    EXPECT_EQ(MainFont().Ascent(), 13);
    EXPECT_EQ(MainFont().Height(), 17);
    EXPECT_FALSE(PropFont().IsFixedPitch());
    EXPECT_GT(PropFont().Height(), 10);
    EXPECT_LT(PropFont().Height(), 16);
    EXPECT_GT(PropFont().CharWidth(), 4);
    EXPECT_LT(PropFont().CharWidth(), 9);
    // Every byte of a fixed-pitch font advances one cell, accented and control bytes included.
    for (int byte = 1; byte < 256; ++byte)
        ASSERT_EQ(GetTextWidth(MainFont(), std::string(1, static_cast<char>(byte))), 8) << byte;
}

TEST_F(FontTest, ProportionalWidthsAreSumsOfGlyphAdvances) {
    const int i = GetTextWidth(PropFont(), "i");
    const int m = GetTextWidth(PropFont(), "m");
    EXPECT_LT(i, m);
    EXPECT_EQ(GetTextWidth(PropFont(), "mimi"), 2 * (i + m));
    EXPECT_EQ(GetTextWidth(PropFont(), "hello", 3), GetTextWidth(PropFont(), "hel"));
    EXPECT_EQ(GetTextWidth(MainFont(), "hello", 3), 24);
    EXPECT_EQ(GetTextWidth(PropFont(), std::string("ab\0cd", 5)), GetTextWidth(PropFont(), "ab"));
    EXPECT_EQ(GetTextWidth(PropFont(), ""), 0);
}

TEST_F(FontTest, DrawnAdvanceEqualsMeasuredWidth) {
    for (const char* text : {"Hello, world", "WWW iii", "\xE9t\xE9 \x80 \x85",
                             "a\tb\x01"
                             "c"}) {
        for (Font* font : {&MainFont(), &PropFont()}) {
            GetSurface().Resize(200, 40);
            const int drawn = DrawTextSimple(*font, 0, 0, text);
            EXPECT_EQ(drawn, GetTextWidth(*font, text)) << text;
            // Nothing is drawn beyond the advance (glyphs do not overhang a whole cell).
            EXPECT_FALSE(ColumnsInk(drawn + 2, 200)) << text;
        }
    }
}

TEST_F(FontTest, ControlByteIsAGreyBoxOneCellWide) {
    const int ab = GetTextWidth(PropFont(), "ab");
    const int c = GetTextWidth(PropFont(), "c");
    const int cell = PropFont().CharWidth();
    const int advance = DrawTextSimple(PropFont(), 10, 5, "ab\tc");
    EXPECT_EQ(advance, ab + cell + c);
    // The box: DrawBox at (x + 1, y + 1) of (cell - 2) x (height - 2).
    const int left = 10 + ab + 1;
    const int top = 5 + 1;
    const Surface& s = GetSurface();
    EXPECT_EQ(s.GetPixel(left, top), kBoxGrey);
    EXPECT_EQ(s.GetPixel(left + cell - 3, top), kBoxGrey);
    EXPECT_EQ(s.GetPixel(left, top + PropFont().Height() - 3), kBoxGrey);
    EXPECT_EQ(s.GetPixel(left + 1, top + 1), 0u); // hollow
    EXPECT_EQ(s.GetPixel(left + cell - 2, top), 0u);
}

TEST_F(FontTest, HighByteAfterAControlByteIsAGlyph) {
    GetSurface().Resize(200, 40);
    const int advance = DrawTextSimple(PropFont(), 0, 0, "\x01\xE9");
    EXPECT_EQ(advance, PropFont().CharWidth() + GetTextWidth(PropFont(), "\xE9"));
    EXPECT_EQ(GetTextWidth(PropFont(), "\x01\xE9"), advance);
    // The é is drawn in white, not as a grey box.
    bool white = false;
    for (int x = PropFont().CharWidth(); x < advance; ++x)
        for (int y = 0; y < PropFont().Height(); ++y)
            white = white || GetSurface().GetPixel(x, y) == 0xFFFFFF;
    EXPECT_TRUE(white);
}

TEST_F(FontTest, FixedTextDrawsNulAsABoxAndSimpleTextStopsThere) {
    const std::string text("ab\0cd", 5);
    EXPECT_EQ(DrawTextFixed(0, 0, text, 5), 40);
    EXPECT_EQ(GetSurface().GetPixel(16 + 1, 1), kBoxGrey);
    EXPECT_TRUE(ColumnsInk(24, 40)); // c and d

    GetSurface().Resize(200, 40);
    EXPECT_EQ(DrawTextSimple(MainFont(), 0, 0, text), 16);
    EXPECT_FALSE(ColumnsInk(17, 200));
}

TEST_F(FontTest, ZeroLengthAndNullTextDrawNothing) {
    EXPECT_EQ(DrawTextSimple(MainFont(), 0, 0, "abc", 0), 0);
    EXPECT_EQ(DrawTextSimple(MainFont(), 0, 0, "abc", -4), 0);
    EXPECT_EQ(DrawTextFixed(0, 0, "abc", 0), 0);
    EXPECT_FALSE(ColumnsInk(0, 200));
    EXPECT_EQ(DrawTextSimple(MainFont(), 0, 0, static_cast<const char*>(nullptr)), 0);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].find("DrawTextSimple called with null string"), std::string::npos);
}

TEST_F(FontTest, FormattedTextIsAlignedOnX) {
    const int width = GetTextWidth(PropFont(), "x=42");
    EXPECT_EQ(DrawTextF(PropFont(), 3, 0, "x=%d", 42), width);
    const std::vector<uint32_t> left = Snapshot();

    GetSurface().Resize(200, 40);
    DrawTextRightF(PropFont(), 3.0f + static_cast<float>(width), 0, "x=%d", 42);
    EXPECT_EQ(Snapshot(), left);

    GetSurface().Resize(200, 40);
    DrawTextCentreF(PropFont(), 3.0f + static_cast<float>(width) / 2.0f, 0, "x=%d", 42);
    EXPECT_EQ(Snapshot(), left);

    // At most 511 characters survive formatting.
    GetSurface().Resize(200, 40);
    EXPECT_EQ(DrawTextF(MainFont(), 0, 0, "%s", std::string(600, 'w').c_str()), 511 * 8);
}

TEST_F(FontTest, TextStaysInsideTheClip) {
    SetClip(8, 0, 8, 40);
    DrawTextSimple(MainFont(), 0, 0, "MMMM");
    EXPECT_FALSE(ColumnsInk(0, 8));
    EXPECT_TRUE(ColumnsInk(8, 16));
    EXPECT_FALSE(ColumnsInk(16, 200));
    // Partly off the surface: no crash, nothing outside.
    SetClip(0, 0, 200, 40);
    DrawTextSimple(MainFont(), -5, -7, "MMMM");
    DrawTextSimple(MainFont(), 195, 35, "MMMM");
}

TEST_F(FontTest, UnknownFaceIsReplacedWithAWarning) {
    Font font;
    ASSERT_TRUE(font.Create("No Such Face", 10, true));
    EXPECT_EQ(font.ChosenFamily(), "DejaVu Sans Mono");
    EXPECT_TRUE(font.IsFixedPitch());
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], "Warning: Attempt to load font 'No Such Face' failed.\n'DejaVu Sans "
                          "Mono' will be used instead.");
}

// Start-up loads the fonts on a thread of its own and tells what went wrong on the main thread:
// the font and the messages are those of a font made in one go, and loading alone tells nothing.
TEST_F(FontTest, AFontLoadedOnAnotherThreadIsTheOneCreateMakes) {
    struct Case {
        const char* name;
        int size;
        bool fixedPitch;
    };
    const std::vector<Case> cases = {{"Courier", 10, true},
                                     {"Tahoma", 8, false},
                                     {"No Such Face", 12, true},
                                     {"dejavu serif", 14, false},
                                     {"DejaVu Sans", 10, true}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Boxes().clear();
        Font inOneGo;
        const bool created = inOneGo.Create(test.name, test.size, test.fixedPitch);
        const std::vector<std::string> createBoxes = Boxes();
        Boxes().clear();
        Font loaded;
        std::thread([&] { loaded.Load(test.name, test.size, test.fixedPitch); }).join();
        EXPECT_TRUE(Boxes().empty());
        EXPECT_EQ(loaded.ReportLoad(), created);
        EXPECT_EQ(Boxes(), createBoxes);
        EXPECT_EQ(loaded.ChosenFamily(), inOneGo.ChosenFamily());
        EXPECT_EQ(loaded.IsFixedPitch(), inOneGo.IsFixedPitch());
        EXPECT_EQ(loaded.CharWidth(), inOneGo.CharWidth());
        EXPECT_EQ(loaded.Height(), inOneGo.Height());
        EXPECT_EQ(loaded.RunWidth("Wide and narrow: iiWW"),
                  inOneGo.RunWidth("Wide and narrow: iiWW"));
    }
}

TEST_F(FontTest, ExactFaceNamesLoadSilentlyWhateverTheirCase) {
    Font font;
    ASSERT_TRUE(font.Create("dejavu serif", 12, false));
    EXPECT_EQ(font.ChosenFamily(), "DejaVu Serif");
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(FontTest, AProportionalMainFontIsMeasuredPerRun) {
    Font font;
    ASSERT_TRUE(font.Create("DejaVu Sans", 10, true));
    EXPECT_FALSE(font.IsFixedPitch());
    EXPECT_NE(GetTextWidth(font, "iiii"), GetTextWidth(font, "MMMM"));
}

} // namespace

namespace {

// Text over backgrounds of two colours gives, pixel for pixel, what it gives over either colour
// alone: a glyph's blend depends only on the pixel under it, whatever was drawn before.
TEST_F(FontTest, TextBlendsIntoEachPixelsOwnBackground) {
    constexpr uint32_t kFirst = 0x203040;
    constexpr uint32_t kSecond = 0xC08010;
    struct Pattern {
        const char* name;
        bool (*second)(int x, int y); // whether the pixel starts in the second colour
    };
    const Pattern patterns[] = {
        {"left and right halves", [](int x, int) { return x >= 23; }},
        {"rows in turn", [](int, int y) { return y % 2 == 1; }},
        {"a chequer board", [](int x, int y) { return (x + y) % 2 == 1; }},
        {"one pixel of the second colour", [](int x, int y) { return x == 9 && y == 8; }},
    };
    const Colour colours[] = {kWhite, {200, 30, 60}};
    Surface& surface = GetSurface();
    const auto drawOn = [&](const Colour& colour, auto&& second) {
        for (int y = 0; y < surface.Height(); ++y)
            for (int x = 0; x < surface.Width(); ++x)
                surface.Row(y)[x] = second(x, y) ? kSecond : kFirst;
        SetTextColour(colour);
        DrawTextSimple(PropFont(), 2, 2, "Wgy@ab");
        DrawTextSimple(MainFont(), 2, 18, "Wgy@ab");
        return Snapshot();
    };
    for (const Colour& colour : colours) {
        const std::vector<uint32_t> overFirst = drawOn(colour, [](int, int) { return false; });
        const std::vector<uint32_t> overSecond = drawOn(colour, [](int, int) { return true; });
        for (const Pattern& p : patterns) {
            SCOPED_TRACE(p.name);
            const std::vector<uint32_t> mixed = drawOn(colour, p.second);
            int wrong = 0;
            for (int y = 0; y < surface.Height(); ++y)
                for (int x = 0; x < surface.Width(); ++x) {
                    const size_t i = static_cast<size_t>(y) * surface.Width() + x;
                    wrong += mixed[i] != (p.second(x, y) ? overSecond[i] : overFirst[i]);
                }
            EXPECT_EQ(wrong, 0);
        }
    }
}

// A run is drawn exactly as its characters drawn one by one at their pens would be, where
// neighbouring glyphs ink the same pixels too (the edges of "Ta", "fj", "AV"), whatever the
// background, the colour, the clip and the place (also partly off the surface).
// Where the drawing tests put a text: inside, cut by a clip, over each edge of the surface.
struct Place {
    const char* name;
    int x;
    int y;
    ClipRect clip;
};
const Place kPlaces[] = {
    {"whole surface", 3, 2, {0, 0, 200, 40}},
    {"clip cutting glyphs", 2, 3, {7, 5, 43, 7}},
    {"left of the surface", -9, 4, {0, 0, 200, 40}},
    {"over the right edge", 150, 1, {0, 0, 200, 40}},
    {"above the surface", 5, -6, {0, 0, 200, 40}},
    {"odd clip", 1, 8, {3, 9, 101, 30}},
};

TEST_F(FontTest, RunsDrawLikeTheirCharactersOneByOne) {
    std::string longRun; // beyond what the run cache keeps
    while (longRun.size() < 300)
        longRun += "Tj fAV ";
    const std::string texts[] = {"TabSize.Language12", "fjord, Wavy AVA", "rT//\\\\ff",
                                 "Wgy@ab \xe9t\xe9 \xc6"
                                 "ther",
                                 longRun};
    const Colour colours[] = {kWhite, {200, 30, 60}};
    Surface& surface = GetSurface();
    const auto paint = [&](bool chequer) {
        surface.SetClip({0, 0, surface.Width(), surface.Height()});
        for (int y = 0; y < surface.Height(); ++y)
            for (int x = 0; x < surface.Width(); ++x)
                surface.Row(y)[x] = chequer && (x / 3 + y) % 2 == 1 ? 0xC08010 : 0x203040;
    };
    for (Font* font : {&PropFont(), &MainFont()})
        for (const std::string& text : texts)
            for (const Place& place : kPlaces)
                for (const Colour& colour : colours)
                    for (const bool chequer : {false, true}) {
                        SCOPED_TRACE(text.substr(0, 20) + ", " + place.name +
                                     (chequer ? ", chequer" : ", plain"));
                        SetTextColour(colour);
                        paint(chequer);
                        surface.SetClip(place.clip);
                        const int advance = DrawTextSimple(*font, place.x, place.y, text);
                        const std::vector<uint32_t> whole = Snapshot();
                        paint(chequer);
                        surface.SetClip(place.clip);
                        int pen = place.x;
                        for (const char c : text)
                            pen += DrawTextSimple(*font, pen, place.y, std::string(1, c));
                        EXPECT_EQ(advance, pen - place.x);
                        const std::vector<uint32_t> oneByOne = Snapshot();
                        int wrong = 0;
                        for (size_t i = 0; i < whole.size(); ++i)
                            wrong += whole[i] != oneByOne[i];
                        EXPECT_EQ(wrong, 0);
                    }
}

// A text kept as a run draws, frame after frame, exactly what DrawTextSimple draws of it, in
// either font, over any background, colour and clip; texts that are not one run the font keeps
// are not kept.
TEST_F(FontTest, KeptRunsDrawLikeTheirTexts) {
    struct Text {
        std::string text;
        bool kept;
    };
    const Text texts[] = {
        {"TabSize.Language12", true},
        {"fjord, Wavy AVA", true},
        {"\xe9t\xe9 \xc6ther", true},
        {"-", true},
        {"", false},
        {"tab\there", false},
        {std::string("nul\0after", 9), false},
        {std::string(300, 'x'), false},
    };
    const Colour colours[] = {kWhite, {200, 30, 60}};
    Surface& surface = GetSurface();
    const auto paint = [&](const ClipRect& clip) {
        surface.SetClip({0, 0, surface.Width(), surface.Height()});
        for (int y = 0; y < surface.Height(); ++y)
            for (int x = 0; x < surface.Width(); ++x)
                surface.Row(y)[x] = (x / 3 + y) % 2 == 1 ? 0xC08010 : 0x203040;
        surface.SetClip(clip);
    };
    for (Font* font : {&PropFont(), &MainFont()})
        for (const Text& text : texts) {
            SCOPED_TRACE(text.text.substr(0, 20));
            Font::KeptRun kept = font->KeepRun(text.text);
            EXPECT_EQ(font->IsKept(kept), text.kept);
            if (!font->IsKept(kept))
                continue;
            for (const Place& place : kPlaces)
                for (const Colour& colour : colours) {
                    SCOPED_TRACE(place.name);
                    SetTextColour(colour);
                    paint(place.clip);
                    const int advance = DrawTextSimple(*font, place.x, place.y, text.text);
                    const std::vector<uint32_t> expected = Snapshot();
                    for (int frame = 0; frame < 2; ++frame) {
                        paint(place.clip);
                        EXPECT_EQ(font->DrawKeptRun(place.x, place.y, kept), advance);
                        EXPECT_TRUE(Snapshot() == expected);
                    }
                }
        }
}

// A kept run ends when the font is made again or drops strips to make room for others, so that
// nothing is drawn from a strip that is gone; kept again, it draws as before.
TEST_F(FontTest, KeptRunsEndWithTheirStrips) {
    Font font;
    ASSERT_TRUE(font.Create("Tahoma", 8, false));
    const std::string text = "TabSize.Python";
    Font::KeptRun kept = font.KeepRun(text);
    ASSERT_TRUE(font.IsKept(kept));
    // Another font, even of the same face, never takes it for its own.
    EXPECT_FALSE(PropFont().IsKept(kept));

    // Runs enough to pass the strips' budget, all drawn so that their strips are kept.
    for (int i = 0; font.IsKept(kept) && i < 20000; ++i)
        DrawTextSimple(font, 0, 0,
                       std::to_string(i) + " the quick brown fox jumps over " +
                           std::to_string(i * 7919));
    EXPECT_FALSE(font.IsKept(kept));
    kept = font.KeepRun(text);
    ASSERT_TRUE(font.IsKept(kept));
    GetSurface().Fill(0);
    const int advance = DrawTextSimple(font, 1, 1, text);
    const std::vector<uint32_t> expected = Snapshot();
    GetSurface().Fill(0);
    EXPECT_EQ(font.DrawKeptRun(1, 1, kept), advance);
    EXPECT_TRUE(Snapshot() == expected);

    ASSERT_TRUE(font.Create("Tahoma", 8, false));
    EXPECT_FALSE(font.IsKept(kept));
}

// A colour blended into itself stays that colour, also right after text of another colour.
TEST_F(FontTest, TextOfTheBackgroundsOwnColourChangesNoPixel) {
    Surface& surface = GetSurface();
    SetTextColour(kWhite);
    DrawTextSimple(PropFont(), 2, 2, "Wgy@ab");
    const Colour red{200, 30, 60};
    surface.Fill(ToPixel(red));
    SetTextColour(red);
    DrawTextSimple(PropFont(), 2, 2, "Wgy@ab");
    int changed = 0;
    for (uint32_t pixel : Snapshot())
        changed += pixel != ToPixel(red);
    EXPECT_EQ(changed, 0);
}

// Characters by code point in the main font: from its own face, from a fallback face
// (the Hebrew alef is in DejaVu Sans only), or none (no pinned face has CJK).
TEST_F(FontTest, CharactersComeFromTheMainFaceOrItsFallbackAndStayInTheirCells) {
    struct Row {
        const char* what;
        char32_t codePoint;
        int cells;
        bool found;
    };
    const Row rows[] = {
        {"a letter of the main face", 0xE9, 1, true},
        {"a Greek letter", 0x3A9, 1, true},
        {"a letter only a fallback face has", 0x5D0, 1, true},
        {"an emoji only a fallback face has, in two cells", 0x1F600, 2, true},
        {"a character no face has", 0x4E2D, 2, false},
    };
    const int cell = MainFont().CharWidth();
    const int x = 3 * cell;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        GetSurface().Fill(0);
        EXPECT_EQ(MainFont().DrawCharacter(x, 2, row.codePoint, row.cells), row.found);
        EXPECT_EQ(ColumnsInk(x, x + row.cells * cell), row.found);
        // Nothing outside the cells, whatever the width of the face it came from.
        EXPECT_FALSE(ColumnsInk(0, x));
        EXPECT_FALSE(ColumnsInk(x + row.cells * cell, GetSurface().Width()));
        // Drawn again from the cache, the same pixels.
        const std::vector<uint32_t> first = Snapshot();
        GetSurface().Fill(0);
        MainFont().DrawCharacter(x, 2, row.codePoint, row.cells);
        EXPECT_TRUE(first == Snapshot());
    }
}

TEST_F(FontTest, ACharacterOfTheTableLooksTheSameByCodePointAndByByte) {
    GetSurface().Fill(0);
    DrawTextFixed(10, 2, "\x80", 1); // the euro sign
    const std::vector<uint32_t> byByte = Snapshot();
    GetSurface().Fill(0);
    EXPECT_EQ(DrawCharacterFixed(10, 2, 0x20AC, 1), MainFont().CharWidth());
    EXPECT_TRUE(byByte == Snapshot());
}

TEST_F(FontTest, MissingCharactersAndInvalidBytesAreBoxesOfTheirOwn) {
    const int cell = MainFont().CharWidth();
    GetSurface().Fill(0);
    EXPECT_EQ(DrawCharacterFixed(0, 0, 0x4E2D, 2), 2 * cell);
    // A grey hollow box over both cells.
    EXPECT_EQ(GetSurface().GetPixel(1, 1), kBoxGrey);
    EXPECT_EQ(GetSurface().GetPixel(2 * cell - 2, 1), kBoxGrey);
    EXPECT_EQ(GetSurface().GetPixel(3, 3), 0u);
    GetSurface().Fill(0);
    EXPECT_EQ(DrawInvalidByteFixed(0, 0), cell);
    // A filled box, not grey, one cell wide.
    const uint32_t fill = GetSurface().GetPixel(1, 2);
    EXPECT_NE(fill, 0u);
    EXPECT_NE(fill, kBoxGrey);
    EXPECT_EQ(GetSurface().GetPixel(2, MainFont().Height() - 3), fill);
    EXPECT_FALSE(ColumnsInk(cell, GetSurface().Width()));
}

TEST_F(FontTest, Utf8TextIsMeasuredAsItIsDrawnInEitherFont) {
    struct Row {
        const char* what;
        const char* utf8;
        const char* bytes; // the same text in the 8-bit set, for the characters it has
        int extraCells;    // cells of the characters beyond the set and of invalid bytes
    };
    const Row rows[] = {
        {"ASCII", "hello", "hello", 0},
        {"characters of the set", "caf\xC3\xA9 \xE2\x82\xAC", "caf\xE9 \x80", 0},
        {"a Cyrillic letter beyond the set",
         "a\xD0\xB6"
         "b",
         "ab", 1},
        {"a wide ideograph and an emoji", "\xE4\xB8\xAD\xF0\x9F\x98\x80", "", 4},
        {"invalid bytes, one cell each", "x\xFF\xC3", "x", 2},
    };
    for (Font* font : {&PropFont(), &MainFont()}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(row.what);
            const int want = GetTextWidth(*font, row.bytes) + row.extraCells * font->CharWidth();
            EXPECT_EQ(GetUtf8TextWidth(*font, row.utf8), want);
            GetSurface().Fill(0);
            EXPECT_EQ(DrawUtf8Text(*font, 0, 2, row.utf8), want);
            EXPECT_FALSE(ColumnsInk(want, GetSurface().Width()));
        }
    }
    // Text of the set draws exactly as its bytes do.
    GetSurface().Fill(0);
    DrawTextSimple(PropFont(), 0, 2, "caf\xE9");
    const std::vector<uint32_t> byBytes = Snapshot();
    GetSurface().Fill(0);
    DrawUtf8Text(PropFont(), 0, 2, "caf\xC3\xA9");
    EXPECT_TRUE(byBytes == Snapshot());
    // A prefix is measured up to a byte count.
    EXPECT_EQ(GetUtf8TextWidth(MainFont(),
                               "a\xD0\xB6"
                               "b",
                               3),
              2 * MainFont().CharWidth());
}

} // namespace
