// Deleting a selection and inserting a text as block edits must leave everything as the
// character-at-a-time edits did: the text, the caret, the line announcements, and what each Undo
// and Redo step does (text, caret, modified flag, and where line marks end up: block undo
// announces a range of lines at once, which must move marks as the single announcements did).
// Random texts, selections and insertions go through both, on two documents.

#include "document/DocumentEditing.h"
#include "document/LineMarks.h"
#include "tests/document/DocumentTestSupport.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using doctest::RecordingListener;
using doctest::Text;

// Short lines of letters, blanks and lone carriage returns; now and then a long line or many
// lines, so that edits cross the store's chunks.
std::string RandomText(std::mt19937& random, bool large) {
    static constexpr char kBytes[] = {'a', 'b', ' ', '\t', '\r', 'x'};
    const int lines =
        large ? 400 + static_cast<int>(random() % 2000) : 1 + static_cast<int>(random() % 8);
    std::string text;
    for (int y = 0; y < lines; ++y) {
        if (y > 0)
            text += '\n';
        const int length = random() % 16 == 0 ? 200 + static_cast<int>(random() % 3000)
                                              : static_cast<int>(random() % 12);
        for (int i = 0; i < length; ++i)
            text += kBytes[random() % sizeof(kBytes)];
        // A carriage return ending a line would be read as part of its line ending.
        if (!text.empty() && text.back() == '\r')
            text += 'a';
    }
    return text;
}

// What a pasted text may hold: every kind of line break, including CR LF and CR CR LF.
std::string RandomInsertion(std::mt19937& random, bool large) {
    static constexpr const char* kPieces[] = {"a",  "bc",   " ",      "\t",   "\n",
                                              "\r", "\r\n", "\r\r\n", "\n\n", "xyz"};
    const int pieces =
        large ? 3000 + static_cast<int>(random() % 6000) : static_cast<int>(random() % 10);
    std::string text;
    for (int i = 0; i < pieces; ++i)
        text += kPieces[random() % std::size(kPieces)];
    return text;
}

// Loading keeps a lone carriage return as a character of its line, as an edit may not.
void Load(Document& document, const std::filesystem::path& file) {
    ASSERT_TRUE(document.Load(file));
}

// Everything about the caret that a command may change.
std::string CursorState(const Document& document) {
    const DocumentCursor& c = document.Cursor();
    return std::to_string(c.x) + "," + std::to_string(c.y) + " anchor " +
           std::to_string(c.anchorX) + "," + std::to_string(c.anchorY) +
           (c.selectionActive ? " selecting" : "") + " desired " + std::to_string(c.desiredColumn);
}

struct Snapshot {
    std::string text;
    std::string cursor;
    std::vector<int> marks;
    bool modified = false;
    bool operator==(const Snapshot&) const = default;
};

Snapshot Take(const Document& document, const LineMarks& marks) {
    return {Text(document), CursorState(document), marks.MarkedLines(document.GetPath()),
            document.IsModified()};
}

std::ostream& operator<<(std::ostream& out, const Snapshot& s) {
    out << "cursor " << s.cursor << ", marks";
    for (const int line : s.marks)
        out << " " << line;
    out << (s.modified ? " modified" : "") << ", text:\n" << s.text;
    return out;
}

// Marks on two lines of every three, so that a line announced in the wrong place shows.
void MarkLines(LineMarks& marks, const Document& document) {
    for (int y = 0; y < document.LineCount(); ++y) {
        if (y % 3 != 1)
            marks.ToggleMark(y, document.GetPath());
    }
}

enum class Operation { Delete, Insert, Replace, DeleteInGroup };

struct EditCase {
    std::string text;
    DocumentCursor cursor;
    Operation operation = Operation::Delete;
    std::string insertion;
    // An edit made in the same open group just before, which the new record may extend.
    TextPosition before;
};

void Apply(Document& document, const EditCase& setup, bool byCharacter) {
    document.Cursor() = setup.cursor;
    DocumentEditing editing(document);
    const auto remove = [&] {
        byCharacter ? editing.DeleteSelectionByCharacter() : editing.DeleteSelection();
    };
    const auto insert = [&] {
        byCharacter ? editing.InsertTextByCharacter(setup.insertion)
                    : editing.InsertText(setup.insertion);
    };
    switch (setup.operation) {
    case Operation::Delete:
        remove();
        break;
    case Operation::Insert:
        insert();
        break;
    case Operation::Replace:
        // What Paste does outside column mode.
        document.StartUndoGroup();
        remove();
        insert();
        document.EndUndoGroup();
        break;
    case Operation::DeleteInGroup:
        document.StartUndoGroup();
        document.Delete(setup.before.x, setup.before.y);
        remove();
        document.Insert(document.Cursor().x, document.Cursor().y, 'q');
        insert();
        document.EndUndoGroup();
        break;
    }
}

EditCase RandomEditCase(std::mt19937& random, const std::filesystem::path& file) {
    EditCase setup;
    const bool large = random() % 10 == 0;
    setup.text = RandomText(random, large);
    doctest::WriteBytes(file, setup.text);
    Document probe;
    Load(probe, file);
    EXPECT_EQ(Text(probe), setup.text);
    const auto position = [&](TextPosition near) {
        int y = static_cast<int>(random() % static_cast<unsigned>(probe.LineCount()));
        if (random() % 2 == 0)
            y = std::clamp(near.y + static_cast<int>(random() % 5) - 2, 0, probe.LineCount() - 1);
        // Now and then beyond the line's end, where column mode can leave the caret.
        const int x = static_cast<int>(random() % static_cast<unsigned>(probe.LineLength(y) + 4));
        return TextPosition{x, y};
    };
    const TextPosition caret = position({0, 0});
    const TextPosition anchor = position(caret);
    setup.cursor.x = caret.x;
    setup.cursor.y = caret.y;
    setup.cursor.anchorX = anchor.x;
    setup.cursor.anchorY = anchor.y;
    setup.cursor.selectionActive = random() % 5 != 0;
    setup.cursor.desiredColumn = 3;
    setup.operation = static_cast<Operation>(random() % 4);
    setup.insertion = RandomInsertion(random, large);
    // Often right at the selection's start, so that the deletion may continue the same record.
    const TextPosition start =
        anchor.y < caret.y || (anchor.y == caret.y && anchor.x < caret.x) ? anchor : caret;
    setup.before = random() % 2 == 0 ? position(start) : start;
    setup.before.x = std::min(setup.before.x, probe.LineLength(setup.before.y));
    return setup;
}

TEST(BlockEdits, MatchTheCharacterAtATimeEditsThroughUndoAndRedo) {
    RecordingListener listener;
    TempFolder folder;
    const std::filesystem::path file = folder / "text.txt";
    const std::filesystem::path copy = folder / "copy.txt";
    for (unsigned seed = 1; seed <= 400; ++seed) {
        std::mt19937 random(seed);
        const EditCase setup = RandomEditCase(random, file);
        std::filesystem::copy_file(file, copy, std::filesystem::copy_options::overwrite_existing);
        LineMarks marks("", nullptr);
        Document block;
        Document reference;
        // The documents are loaded before the edits begin, so that their lines can be marked.
        Load(block, file);
        Load(reference, copy);
        MarkLines(marks, block);
        MarkLines(marks, reference);
        listener.heard.clear();
        Apply(block, setup, false);
        const Snapshot blockEdited = Take(block, marks);
        std::vector<std::string> blockHeard = std::move(listener.heard);
        listener.heard.clear();
        Apply(reference, setup, true);
        const Snapshot referenceEdited = Take(reference, marks);
        std::vector<std::string> referenceHeard = std::move(listener.heard);
        listener.heard.clear();
        ASSERT_EQ(blockEdited, referenceEdited) << "seed " << seed;
        // The same announcements, one by one, but for the path.
        for (std::string& heard : blockHeard)
            heard.replace(heard.find(block.GetPath()), block.GetPath().size(), "PATH");
        for (std::string& heard : referenceHeard)
            heard.replace(heard.find(reference.GetPath()), reference.GetPath().size(), "PATH");
        ASSERT_EQ(blockHeard, referenceHeard) << "seed " << seed;
        // Step by step back to the start and forward again, comparing each step.
        for (const bool undo : {true, false}) {
            for (int step = 0;; ++step) {
                TextPosition blockShow{-7, -7};
                TextPosition referenceShow{-7, -7};
                const bool blockDid = undo ? block.Undo(&blockShow) : block.Redo(&blockShow);
                const Snapshot blockAfter = Take(block, marks);
                const bool referenceDid =
                    undo ? reference.Undo(&referenceShow) : reference.Redo(&referenceShow);
                const Snapshot referenceAfter = Take(reference, marks);
                ASSERT_EQ(blockDid, referenceDid) << "seed " << seed << " step " << step;
                ASSERT_EQ(blockShow, referenceShow) << "seed " << seed << " step " << step;
                ASSERT_EQ(blockAfter, referenceAfter) << "seed " << seed << " step " << step;
                if (!blockDid)
                    break;
            }
            ASSERT_EQ(Text(block), undo ? setup.text : blockEdited.text) << "seed " << seed;
        }
    }
}

} // namespace
