#include "ScriptingHarness.h"

#include <gtest/gtest.h>

namespace {

class PythonTextTest : public testing::Test {
protected:
    void SetUp() override {
        h.Clear();
        ASSERT_TRUE(h.Run("def CodePointOf(text): return ord(text)\n"
                          "def CharacterOf(number): return chr(int(number))\n"
                          "def Length(text): return len(text)\n"));
    }
    ScriptingHarness& h = Harness();
};

TEST_F(PythonTextTest, EveryByteSurvivesARoundTripThroughStr) {
    std::string all;
    for (int byte = 0; byte < 256; ++byte)
        all.push_back(static_cast<char>(byte));
    h.probe.answer = CommandResult::Value(all);
    ASSERT_TRUE(
        h.Run("text = editor.send_command('Probe', 'Give')\n"
              "assert type(text) is str and len(text) == 256\n"
              "assert len(set(text)) == 256\n"
              "editor.send_command('Probe', 'Take', text)\n"
              "editor.send_command('Probe', 'Take', text.encode('utf-8').decode('utf-8'))\n"))
        << h.console.Text();
    ASSERT_EQ(h.probe.calls.size(), 3u);
    EXPECT_EQ(h.probe.calls[1].arguments, all);
    EXPECT_EQ(h.probe.calls[2].arguments, all);
    // And through a "Script" call and its result.
    ASSERT_TRUE(h.Run("def Same(text): return text\n"));
    EXPECT_EQ(h.Call("Same", all), CommandResult::Value(all));
    EXPECT_EQ(h.Call("Length", all), CommandResult::Value("256"));
}

TEST_F(PythonTextTest, BytesMapToTheirCharacters) {
    const struct {
        unsigned char byte;
        int codePoint;
    } rows[] = {
        {0x41, 0x41}, {0x80, 0x20AC}, {0x81, 0x81},   {0x8A, 0x160}, {0x8D, 0x8D},
        {0x8F, 0x8F}, {0x90, 0x90},   {0x99, 0x2122}, {0x9D, 0x9D},  {0x9F, 0x178},
        {0xA0, 0xA0}, {0xE9, 0xE9},   {0xFF, 0xFF},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.byte);
        const std::string byte(1, static_cast<char>(row.byte));
        EXPECT_EQ(h.Call("CodePointOf", byte), CommandResult::Int(row.codePoint));
        EXPECT_EQ(h.Call("CharacterOf", std::to_string(row.codePoint)), CommandResult::Value(byte));
    }
}

TEST_F(PythonTextTest, CharactersOutsideTheTableBecomeQuestionMarks) {
    for (const int codePoint : {0x80, 0x9F, 0x100, 0x4E2D, 0x1F600}) {
        SCOPED_TRACE(codePoint);
        EXPECT_EQ(h.Call("CharacterOf", std::to_string(codePoint)), CommandResult::Value("?"));
    }
}

} // namespace
