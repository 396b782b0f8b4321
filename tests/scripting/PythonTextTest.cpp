/*
 * Checks how text crosses between the editor's bytes and Python's str. An argument that is valid
 * UTF-8 is decoded as UTF-8, any other argument through the 8-bit table, and an object the
 * encoding lookup names as 8-bit gets and takes text through that table in both directions. SetUp
 * defines four small Python functions, and a lookup is installed only when a test calls
 * ProbeIsAnEightBitDocument. TearDown removes the lookup so later tests see no 8-bit object.
 */
#include "ScriptingHarness.h"
#include "core/Charset.h"
#include "core/StringHelpers.h"
#include "scripting/EditorModule.h"

#include <gtest/gtest.h>

namespace {

class PythonTextTest : public testing::Test {
protected:
    void SetUp() override {
        h.Clear();
        ASSERT_TRUE(h.Run("def CodePointOf(text): return ord(text)\n"
                          "def CharacterOf(number): return chr(int(number))\n"
                          "def Length(text): return len(text)\n"
                          "def Same(text): return text\n"));
    }
    void TearDown() override { SetTextEncodingLookup(nullptr); }
    // Makes "Probe" an object that holds an 8-bit document.
    static void ProbeIsAnEightBitDocument() {
        // The name is compared without case, so "probe" counts too; every other object gets
        // nullopt.
        SetTextEncodingLookup([](std::string_view object) {
            return EqualsNoCase(object, "Probe") ? std::optional(TextEncoding::EightBit)
                                                 : std::nullopt;
        });
    }
    // Builds the UTF-8 bytes of one code point, for the expected answers.
    static std::string Utf8(char32_t codePoint) {
        std::string text;
        AppendUtf8(text, codePoint);
        return text;
    }
    ScriptingHarness& h = Harness();
};

TEST_F(PythonTextTest, EveryByteOfAnEightBitDocumentSurvivesARoundTripThroughStr) {
    ProbeIsAnEightBitDocument();
    std::string all;
    for (int byte = 0; byte < 256; ++byte)
        all.push_back(static_cast<char>(byte));
    // Gives every byte value once, so the table must yield 256 distinct characters and map them
    // back.
    h.probe.answer = CommandResult::Value(all);
    ASSERT_TRUE(
        h.Run("text = editor.send_command('Probe', 'Give')\n"
              "assert type(text) is str and len(text) == 256\n"
              "assert len(set(text)) == 256\n"
              "editor.send_command('Probe', 'Take', text)\n"
              "editor.send_command('Probe', 'Take', text.encode('utf-8').decode('utf-8'))\n"))
        << h.console.Text();
    // The calls are Give and then the two Takes. Both Takes must hand back exactly the bytes Give
    // produced, so the table reverses cleanly and the UTF-8 round trip inside Python changes no
    // character.
    ASSERT_EQ(h.probe.calls.size(), 3u);
    EXPECT_EQ(h.probe.calls[1].arguments, all);
    EXPECT_EQ(h.probe.calls[2].arguments, all);
    // A command's 8-bit text keeps its characters through a "Script" call and its result.
    EXPECT_EQ(h.Call("Same", all), CommandResult::Value(BytesToUtf8(all)));
    EXPECT_EQ(h.Call("Length", all), CommandResult::Value("256"));
}

// A function called with an argument (the command line's answer, a shortcut's, a macro's) sees
// the str that was typed: UTF-8 is read as UTF-8, an 8-bit text through the table.
TEST_F(PythonTextTest, ArgumentsAreUtf8WhenValidElseReadThroughTheTable) {
    const struct {
        const char* name;
        std::string argument;
        char32_t codePoint;
    } cases[] = {
        {"UTF-8 e acute", "\xC3\xA9", U'\u00E9'},
        {"UTF-8 zhe", "\xD0\xB6", U'\u0436'},
        {"UTF-8 ideograph", "\xE4\xB8\xAD", U'\u4E2D'},
        {"UTF-8 emoji", "\xF0\x9F\x98\x80", U'\U0001F600'},
        {"8-bit e acute", "\xE9", U'\u00E9'},
        {"8-bit euro sign", "\x80", U'\u20AC'},
        {"8-bit unassigned byte", "\x81", U'\u0081'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case's bytes become a one-character str with the expected code point, and Same
        // returns that character as UTF-8 whichever way it was read.
        EXPECT_EQ(h.Call("CodePointOf", c.argument),
                  CommandResult::Int(static_cast<int>(c.codePoint)));
        // The answer is the UTF-8 of the same character.
        EXPECT_EQ(h.Call("Same", c.argument), CommandResult::Value(Utf8(c.codePoint)));
    }
    // Valid UTF-8 is counted in characters, not bytes: c, a, f, e acute, space, zhe, ideograph and
    // emoji give 8 from 15 bytes.
    EXPECT_EQ(
        h.Call("Length", std::string_view("caf\xC3\xA9 \xD0\xB6\xE4\xB8\xAD\xF0\x9F\x98\x80")),
        CommandResult::Value("8"));
    // The lone 0xE9 makes this argument invalid UTF-8, so all 6 bytes go through the table and
    // give 6 characters.
    EXPECT_EQ(h.Call("Length", std::string_view("caf\xE9 \x80")), CommandResult::Value("6"));
}

TEST_F(PythonTextTest, TheTableMapsBytesToCharactersForEightBitDocuments) {
    const struct {
        unsigned char byte;
        int codePoint;
    } rows[] = {
        {0x41, 0x41}, {0x80, 0x20AC}, {0x81, 0x81},   {0x8A, 0x160}, {0x8D, 0x8D},
        {0x8F, 0x8F}, {0x90, 0x90},   {0x99, 0x2122}, {0x9D, 0x9D},  {0x9F, 0x178},
        {0xA0, 0xA0}, {0xE9, 0xE9},   {0xFF, 0xFF},
    };
    ProbeIsAnEightBitDocument();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.byte);
        const std::string byte(1, static_cast<char>(row.byte));
        h.probe.answer = CommandResult::Value(byte);
        // Except for 0x41, which reads the same either way, the lone byte is not UTF-8, so the
        // argument is read through the table. It must give the same code point as Give does for
        // Probe.
        EXPECT_EQ(h.Call("CodePointOf", byte), CommandResult::Int(row.codePoint));
        ASSERT_TRUE(h.Run(
            "assert ord(editor.send_command('Probe', 'Give')) == " + std::to_string(row.codePoint) +
            "\n"
            "editor.send_command('Probe', 'Take', chr(" +
            std::to_string(row.codePoint) + "))\n"))
            << h.console.Text();
        // Sending chr of that code point back to Probe must give the original single byte.
        EXPECT_EQ(h.probe.ArgumentsOf("Take").back(), byte);
    }
}

TEST_F(PythonTextTest, CharactersOutsideTheTableAreQuestionMarksOnlyInEightBitDocuments) {
    ProbeIsAnEightBitDocument();
    // Code points 0x80 and 0x9F are missing from the table, because bytes 0x80 and 0x9F map to
    // other characters; 0x100 and above lie past any single byte.
    for (const int codePoint : {0x80, 0x9F, 0x100, 0x4E2D, 0x1F600}) {
        SCOPED_TRACE(codePoint);
        h.probe.calls.clear();
        ASSERT_TRUE(h.Run("editor.send_command('Probe', 'Take', chr(" + std::to_string(codePoint) +
                          "))\n"));
        // Probe is 8-bit, so it receives "?" for a character the table cannot turn into a byte.
        EXPECT_EQ(h.probe.ArgumentsOf("Take"), std::vector<std::optional<std::string>>{"?"});
        // Anywhere else the character goes as UTF-8.
        EXPECT_EQ(h.Call("CharacterOf", std::to_string(codePoint)),
                  CommandResult::Value(Utf8(static_cast<char32_t>(codePoint))));
    }
}

} // namespace
