// ReformatParagraph on many generated paragraphs: whatever the indentation, comment marker and word
// lengths, it keeps every character of the paragraph, writes no line wider than there is room for,
// leaves the lines around the paragraph alone, and one Undo gives back the text byte for byte.
// The single cases are in cases/reformat.txt; this looks for the ones nobody thought of.

#include "document/BlockReformatting.h"
#include "core/StringHelpers.h"
#include "document/DocumentEnvironment.h"
#include "tests/document/DocumentTestSupport.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using doctest::Text;

// Every language is reported to exist, and any non-empty language name gets the one marker given.
// So after SetLanguage("Test"), the document's comment marker is the round's marker, or none in
// rounds that use the empty one.
class MarkerEnvironment : public DocumentEnvironment {
public:
    explicit MarkerEnvironment(std::string marker) : m_marker(std::move(marker)) {}
    bool LanguageExists(std::string_view) override { return true; }
    std::string LineCommentMarker(std::string_view language) override {
        return language.empty() ? std::string() : m_marker;
    }

private:
    std::string m_marker;
};

// std::getline yields no piece after a final newline, so one empty line is added in that case and
// for empty text. For example, "a\n" gives {"a", ""} and "" gives {""}, the same lines a document
// shows.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    if (text.empty() || text.back() == '\n')
        lines.emplace_back();
    return lines;
}

// The characters of the lines that are not white space, in order, without the marker that
// starts a comment line's text.
std::string Ink(const std::vector<std::string>& lines, const std::string& marker) {
    std::string ink;
    for (const std::string& line : lines) {
        std::string_view rest = line;
        while (!rest.empty() && IsWhiteSpace(rest.front()))
            rest.remove_prefix(1);
        // Only one marker is dropped, right after the leading white space; a marker met later in
        // the line counts as ink.
        if (!marker.empty() && rest.starts_with(marker))
            rest.remove_prefix(marker.size());
        for (const char c : rest) {
            if (!IsWhiteSpace(c))
                ink += c;
        }
    }
    return ink;
}

// A document holding the text, with nothing to undo.
void Fill(Document& document, const std::string& text) {
    for (const char c : text) {
        const int last = document.LineCount() - 1;
        // Each character goes to the end of the current last line, so the text is built in order
        // and leaves no Undo record for the final Undo checks to meet.
        document.InsertNoUndo(document.LineLength(last), last, c);
    }
}

std::string Word(std::mt19937& random) {
    // One word in twelve is 100 letters long, so lines that cannot be broken at a space come up;
    // the rest have 1 to 12 lowercase letters.
    const int length = random() % 12 == 0 ? 100 : 1 + static_cast<int>(random() % 12);
    std::string word;
    for (int i = 0; i < length; ++i)
        word += static_cast<char>('a' + random() % 26);
    return word;
}

struct Paragraph {
    std::vector<std::string> lines;
    // The indentation plus the marker and one space; every input line starts with it, and every
    // reformatted line must keep it.
    std::string lead;
};

Paragraph MakeParagraph(std::mt19937& random, const std::string& marker) {
    static const char* const kPrefixes[] = {"", "  ", "\t", "\t  "};
    std::string prefix;
    // One case in eight gives a 76- to 85-space indentation, which may leave no room at all for
    // words. Another one in eight gives 40 spaces, and the rest use short mixes of tabs and
    // spaces.
    switch (random() % 8) {
    case 0:
        prefix = std::string(76 + random() % 10, ' ');
        break;
    case 1:
        prefix = std::string(40, ' ');
        break;
    default:
        prefix = kPrefixes[random() % 4];
        break;
    }
    Paragraph paragraph;
    paragraph.lead = prefix + (marker.empty() ? "" : marker + " ");
    const int lineCount = 1 + static_cast<int>(random() % 6);
    for (int y = 0; y < lineCount; ++y) {
        std::string line = paragraph.lead;
        const int words = 1 + static_cast<int>(random() % 9);
        for (int w = 0; w < words; ++w)
            line += (w > 0 ? std::string(1 + random() % 2, ' ') : "") + Word(random);
        // A quarter of the lines get trailing blanks, which the reformatted lines must not keep.
        if (random() % 4 == 0)
            line += "  ";
        paragraph.lines.push_back(line);
    }
    return paragraph;
}

TEST(BlockReformatting, ReformatParagraphKeepsEveryCharacterAndTheWidthAndUndoesAtOnce) {
    // A fixed seed makes every round repeatable from its number, which each failure reports.
    std::mt19937 random(20261216);
    for (int round = 0; round < 600; ++round) {
        const std::string marker = round % 3 == 0 ? "" : (round % 3 == 1 ? "//" : "#");
        MarkerEnvironment environment(marker);
        // The previous environment is put back at the end of each round.
        DocumentEnvironment* previous = SetDocumentEnvironment(&environment);
        const Paragraph paragraph = MakeParagraph(random, marker);
        const std::vector<std::string> above = {"above", ""};
        const std::vector<std::string> below = {"", "below"};
        std::string text;
        for (const auto* part : {&above, &paragraph.lines, &below}) {
            for (const std::string& line : *part)
                text += line + "\n";
        }
        // The last newline is dropped, so the text ends in "below" and the paragraph sits between
        // a blank line above and one below, with two fixed lines on each side.
        text.pop_back();

        Document document;
        Fill(document, text);
        document.SetLanguage("Test");
        const int caretLine = 2 + static_cast<int>(random() % paragraph.lines.size());
        document.Cursor().y = caretLine;
        document.Cursor().x = static_cast<int>(random() % (document.LineLength(caretLine) + 1));
        BlockReformatting(document).ReformatParagraph();

        const std::vector<std::string> lines = SplitLines(Text(document));
        const std::string where = "round " + std::to_string(round) + ", text:\n" + text;
        ASSERT_GE(lines.size(), above.size() + below.size() + 1) << where;
        const std::vector<std::string> made(lines.begin() + 2, lines.end() - 2);
        EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 2), above) << where;
        EXPECT_EQ(std::vector<std::string>(lines.end() - 2, lines.end()), below) << where;
        EXPECT_EQ(Ink(made, marker), Ink(paragraph.lines, marker)) << where;
        // This is the width left after the lead. When the lead alone fills kLineWidth, room is
        // below 1 and no line can fit, so each line must instead hold a single word with no space
        // after the lead.
        const int room = BlockReformatting::kLineWidth - static_cast<int>(paragraph.lead.size());
        for (const std::string& line : made) {
            ASSERT_TRUE(line.starts_with(paragraph.lead)) << where << "\nline: " << line;
            const std::string_view rest = std::string_view(line).substr(paragraph.lead.size());
            // Blanks right after the lead, such as from double spacing, and trailing blanks must
            // both be gone, and no line may be the lead alone.
            EXPECT_FALSE(rest.empty() || rest.front() == ' ' || rest.back() == ' ')
                << where << "\nline: " << line;
            if (room >= 1)
                EXPECT_LE(line.size(), static_cast<size_t>(BlockReformatting::kLineWidth))
                    << where << "\nline: " << line;
            else
                EXPECT_EQ(rest.find(' '), std::string_view::npos) << where << "\nline: " << line;
        }
        // A paragraph already in shape may leave the document unmodified; otherwise exactly one
        // Undo must restore the text, and a second Undo must find nothing left.
        if (document.IsModified()) {
            EXPECT_TRUE(document.Undo()) << where;
            EXPECT_EQ(Text(document), text) << where;
            EXPECT_FALSE(document.Undo()) << "more than one step to undo; " << where;
        }
        SetDocumentEnvironment(previous);
    }
}

TEST(BlockReformatting, AParagraphAlreadyInShapeLeavesTheDocumentUnmodified) {
    Document document;
    doctest::LoadText(document, "one two three\n\nfour");
    BlockReformatting(document).ReformatParagraph();
    EXPECT_FALSE(document.IsModified());
    EXPECT_EQ(Text(document), "one two three\n\nfour");
    // Even though nothing changed, the caret ends at column 13, the end of "one two three".
    EXPECT_EQ(document.Cursor().x, 13);
}

TEST(BlockReformatting, EachBlockCommandIsOneUndoStepEvenInsideAnOpenGroup) {
    MarkerEnvironment environment("//");
    DocumentEnvironment* previous = SetDocumentEnvironment(&environment);
    Document document;
    doctest::LoadText(document, "a\nb\nc");
    document.SetLanguage("Test");
    DocumentCursor& cursor = document.Cursor();
    document.StartUndoGroup();
    cursor.anchorX = 0;
    cursor.anchorY = 0;
    cursor.x = 1;
    cursor.y = 2;
    cursor.selectionActive = true;
    BlockReformatting(document).ToggleComment();
    BlockReformatting(document).IndentBlock();
    // The caller's group stays open and holds both commands.
    EXPECT_TRUE(document.InUndoGroup());
    document.EndUndoGroup();
    // Commenting adds the marker and a space, and indenting then adds four spaces before it.
    EXPECT_EQ(Text(document), "    // a\n    // b\n    // c");
    // One Undo takes back both commands, because they share the caller's group.
    EXPECT_TRUE(document.Undo());
    EXPECT_EQ(Text(document), "a\nb\nc");
    SetDocumentEnvironment(previous);
}

} // namespace
