// The syntax file format, shown as small syntax files and the colours they give to sample lines.
#include "SyntaxTestHelpers.h"

#include <gtest/gtest.h>

namespace {

// One syntax file and one line, coloured from the default state.
struct FormatCase {
    const char* what;
    std::string_view syntax;
    std::string_view line;
    // One letter per byte: '.' normal, 'c' comment, 'k' keyword, 'n' number, 's' string.
    std::string_view mask;
};

// An unescaped '#' starts a syntax-file comment, as at the end of the LineComment line; the
// keywords are the lines between "keywords" and "EndMarker".
constexpr std::string_view kPythonLike = R"(LanguageName PythonLike
LineComment \#   # the backslash keeps the marker
MultilineString \"\"\"
keywords
def
return
EndMarker
)";

// Keys in any case, split from their values by '=', spaces or a tab; on a keyword line only the
// first token counts, so "let" is a keyword and the rest of its line is not.
constexpr std::string_view kEqualsSeparated = R"(LanguageName=Eq
linecomment = --
BLOCKCOMMENTSTART={-
blockcommentend	-}
Keywords these words are ignored
let  the rest of this line is ignored too
ENDMARKER
)";

// Keywords need a separator or line end on both sides, while numbers end at the first byte that
// cannot continue them, so "12g" colours only "12"; a string starts only after a separator and
// runs to its closing quote or the line end, with no escapes.
const FormatCase kFormatCases[] = {
    {"keyword", kCLikeSyntax, "int x", "kkk.."},
    {"longer keyword listed after a prefix of it", kCLikeSyntax, "integer x", "kkkkkkk.."},
    {"underscore is no separator", kCLikeSyntax, "int_x", "....."},
    {"punctuation separates", kCLikeSyntax, "(int)", ".kkk."},
    {"keyword ending the line", kCLikeSyntax, "x=int", "..kkk"},
    {"keyword after a tab", kCLikeSyntax, "\tint", ".kkk"},
    {"keywords are case-sensitive", kCLikeSyntax, "INT Int", "......."},
    {"dot is no separator", kCLikeSyntax, "a.int", "....."},
    {"digit after a letter", kCLikeSyntax, "x1", ".."},
    {"hex number", kCLikeSyntax, "a=0x1F;", "..nnnn."},
    {"e is a hex letter", kCLikeSyntax, "1.5e3", "nnnnn"},
    {"number needs nothing after it", kCLikeSyntax, "12g", "nn."},
    {"unterminated string", kCLikeSyntax, "'abc", "ssss"},
    {"no escapes in strings", kCLikeSyntax, "\"a\\\" b\"", "ssss..."},
    {"string after a separator only", kCLikeSyntax, "f(\"x\")a\"b\"", "..sss....."},
    {"line comment", kCLikeSyntax, "x = 1; // int", "....n..cccccc"},
    {"markers need no separator", kCLikeSyntax, "a//b", ".ccc"},
    {"block comment inside a line", kCLikeSyntax, "a /* b */ int", "..ccccccc.kkk"},
    {"stray block end is plain", kCLikeSyntax, "*/ int", "...kkk"},
    {"comment marker inside a string", kCLikeSyntax, "s = \"//\" if", "....ssss.kk"},
    {"multi-line delimiters written with backslashes", kCLikeSyntax, "x \"\"\" \"\"\"",
     "..sssssss"},
    {"hash marker written as \\#", kPythonLike, "def f(): # x", "kkk......ccc"},
    {"keyword and number", kPythonLike, "return 1", "kkkkkk.n"},
    {"keys in any case, '=' and tabs separate", kEqualsSeparated, "let x -- y", "kkk...cccc"},
    {"block markers set with '='", kEqualsSeparated, "{- a -} let", "ccccccc.kkk"},
    {"first token of a keyword line only", kEqualsSeparated, "the rest", "........"},
    {"quoted marker keeps its quotes", "LineComment \"//\"\n", "a // b \"//\" c", ".......cccccc"},
    {"later marker line replaces", "LineComment //\nLineComment ;\n", "a // b ; c", ".......ccc"},
    {"no language lines at all", "# only a comment\n\n", "int 1 \"s\"", "....n.sss"},
};

class SyntaxFormat : public testing::TestWithParam<FormatCase> {};

TEST_P(SyntaxFormat, ColoursTheLine) {
    const FormatCase& c = GetParam();
    RecordingMessageBox box;
    const auto language = SyntaxFileLoader::LoadText("case.syn", std::string(c.syntax));
    HighlightState state;
    EXPECT_EQ(MaskOfLine(language.get(), c.line, state), c.mask) << c.what << ": " << c.line;
    // No case opens a comment or string spanning lines, so the state must come back to the
    // default.
    EXPECT_EQ(state, HighlightState{}) << c.what;
    EXPECT_TRUE(box.Messages().empty()) << c.what << ": " << box.Messages().front();
}

INSTANTIATE_TEST_SUITE_P(Cases, SyntaxFormat, testing::ValuesIn(kFormatCases));

// A quoted LanguageName keeps its quotes, and a later LanguageName line replaces an earlier one.
TEST(SyntaxFormat, NameDefaultsToUnknownAndLaterNameReplaces) {
    RecordingMessageBox box;
    EXPECT_EQ(SyntaxFileLoader::LoadText("a", "LineComment //\n")->GetName(), "Unknown");
    EXPECT_EQ(SyntaxFileLoader::LoadText("b", "LanguageName A\nLanguageName B\n")->GetName(), "B");
    EXPECT_EQ(SyntaxFileLoader::LoadText("c", "LanguageName \"Two Words\"\n")->GetName(),
              "\"Two Words\"");
}

TEST(SyntaxFormat, NoLanguageColoursEverythingNormal) {
    HighlightState state;
    // With no language nothing is coloured and the state stays at its default.
    EXPECT_EQ(MaskOfLine(nullptr, "int /* 1", state), "........");
    EXPECT_EQ(state, HighlightState{});
}

// GetTokenAt reports the token starting at pos and its length in bytes, preferring the longest
// keyword; there is none at the end of the line, inside a word, or where a keyword runs on into a
// letter as in "intx".
TEST(SyntaxFormat, GetTokenAtReportsKindAndLength) {
    const auto language = LoadCLike();
    struct Row {
        std::string_view line;
        size_t pos;
        std::optional<TokenKind> kind;
        int length;
    };
    // "0x1Fz" at 2 gives a number of 4 bytes, stopping before the z.
    const Row rows[] = {
        {"// x", 0, TokenKind::LineComment, 2},
        {"a/*", 1, TokenKind::BlockCommentStart, 2},
        {"*/", 0, TokenKind::BlockCommentEnd, 2},
        {"\"\"\"x", 0, TokenKind::MultilineString, 3},
        {"(integer)", 1, TokenKind::Keyword, 7},
        {"x 0x1Fz", 2, TokenKind::Number, 4},
        {"'ab' c", 0, TokenKind::String, 4},
        {"ab", 1, std::nullopt, 0},
        {"int", 3, std::nullopt, 0},
        {"intx", 0, std::nullopt, 0},
    };
    for (const Row& row : rows) {
        const std::optional<TokenMatch> token = language->GetTokenAt(row.line, row.pos);
        ASSERT_EQ(token.has_value(), row.kind.has_value()) << row.line << " @" << row.pos;
        if (token) {
            EXPECT_EQ(token->kind, *row.kind) << row.line;
            EXPECT_EQ(token->length, row.length) << row.line;
        }
    }
}

} // namespace
