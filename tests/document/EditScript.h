#pragma once

// Runs a script of editing commands decoded from bytes on a small document and checks what must
// hold whatever the commands were: the caret stays inside the document, undoing every step gives
// back the text it started from, and redoing as many steps gives the edited text again. Shared by
// the random-edit test and the fuzz target.

#include "core/Application.h"
#include "document/BookmarksManager.h"
#include "document/Document.h"
#include "document/DocumentCommands.h"
#include "document/DocumentEditing.h"
#include "document/DocumentEnvironment.h"
#include "document/DocumentServices.h"
#include "tests/document/DocumentText.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace editscript {

// An in-process clipboard that refuses every now and then, like a busy system clipboard.
class ScriptServices : public DocumentServices {
public:
    std::optional<std::string> text;
    bool busy = false;
    std::optional<std::string> GetClipboardText() override { return busy ? std::nullopt : text; }
    bool PutClipboardText(std::string_view value) override {
        if (busy)
            return false;
        text = std::string(value);
        return true;
    }
    void ShowMessage(std::string_view) override {}
    void ShowError(std::string_view) override {}
    int PageLineCount(const Document&) override { return 3; }
};

// Every language comments its lines with "//".
class ScriptEnvironment : public DocumentEnvironment {
public:
    bool LanguageExists(std::string_view) override { return true; }
    std::string LineCommentMarker(std::string_view language) override {
        return language.empty() ? std::string() : "//";
    }
};

inline const char* const kWords[] = {
    "CursorUp",
    "CursorDown",
    "CursorLeft",
    "CursorRight",
    "CursorWordLeft",
    "CursorWordRight",
    "CursorHome",
    "CursorEnd",
    "CursorTop",
    "CursorBottom",
    "SetCursorPos",
    "SelectAll",
    "ToggleColumnMode",
    "ToggleOverwrite",
    "Insert",
    "DeleteSelection",
    "Cut",
    "Copy",
    "Paste",
    "Replace",
    "Undo",
    "Redo",
    "ConvertToDos",
    "ConvertToUnix",
    "RemoveTrailingSpace",
    "StartUndoGroup",
    "EndUndoGroup",
    "GotoLine",
    "PageDown",
    "PageUp",
    "IndentBlock",
    "UnindentBlock",
    "ToggleComment",
    "ReformatParagraph",
    "ToggleBookmark",
    "GotoBookmark",
};
constexpr int kWordCount = static_cast<int>(sizeof(kWords) / sizeof(kWords[0]));
inline const char kTyped[] = {'a', 'b', ' ', '\t', '\r', '\n', 8, 127, '_', '.'};

class Reader {
public:
    Reader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool AtEnd() const { return m_at >= m_size; }
    int Next() { return m_at < m_size ? m_data[m_at++] : 0; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

inline std::string SmallText(Reader& reader) {
    static const char kChars[] = {'x', 'y', ' ', '\t', '\r', '\n', 'z', '1'};
    std::string text;
    for (int n = reader.Next() % 6; n > 0; --n)
        text += kChars[reader.Next() % 8];
    return text;
}

// One command or one typed character. Empty when all is well, else what went wrong.
inline std::string Step(Document& document, ScriptServices& services, Reader& reader) {
    const int op = reader.Next();
    services.busy = op % 17 == 0;
    if (op % 3 == 0) {
        DocumentEditing(document).TypeChar(kTyped[reader.Next() % sizeof(kTyped)]);
    } else {
        const char* word = kWords[reader.Next() % kWordCount];
        std::optional<std::string> argument;
        const std::string name(word);
        if (name == "SetCursorPos")
            argument = "x=" + std::to_string(reader.Next() % 12) +
                       " y=" + std::to_string(reader.Next() % 6);
        else if (name == "Insert" || name == "Replace")
            argument = SmallText(reader);
        else if (name == "GotoBookmark" && reader.Next() % 2 == 0)
            argument = "previous=true";
        else if (name == "GotoLine")
            argument = std::to_string(reader.Next() % 6);
        if (op % 2 == 0)
            argument = argument.value_or("") + " select=true";
        DocumentCommands(document).ReceiveCommand(
            "script", word, argument ? CommandArgs(*argument) : CommandArgs(std::nullopt));
    }
    const DocumentCursor& cursor = document.Cursor();
    if (document.LineCount() < 1)
        return "the document lost its last line";
    if (cursor.y < 0 || cursor.y >= document.LineCount() || cursor.x < 0)
        return "caret outside the document at (" + std::to_string(cursor.x) + ", " +
               std::to_string(cursor.y) + ")";
    // Bookmarks follow their lines, so none can fall off the document.
    if (g_bookmarksManager != nullptr) {
        for (const int line : g_bookmarksManager->GetBookmarkedLines(document.GetPath())) {
            if (line < 0 || line >= document.LineCount())
                return "a bookmark on line " + std::to_string(line) + " of " +
                       std::to_string(document.LineCount());
        }
    }
    return {};
}

// Runs the script on a document holding `start`; empty when everything held.
inline std::string Run(const std::string& start, const uint8_t* data, size_t size) {
    ScriptServices services;
    DocumentServices* previous = SetDocumentServices(&services);
    ScriptEnvironment environment;
    DocumentEnvironment* previousEnvironment = SetDocumentEnvironment(&environment);
    BookmarksManager bookmarks;
    g_bookmarksManager = &bookmarks;
    std::string failure;
    {
        Document document;
        document.SetLanguage("Script");
        for (const char c : start) {
            const int last = document.LineCount() - 1;
            document.InsertNoUndo(document.LineLength(last), last, c);
        }
        Reader reader(data, size);
        for (int steps = 0; !reader.AtEnd() && steps < 400 && failure.empty(); ++steps)
            failure = Step(document, services, reader);
        document.EndUndoGroup();
        const std::string edited = doctest::Text(document);
        int undos = 0;
        for (; failure.empty() && document.Undo(); ++undos) {
            if (undos > 100000)
                failure = "undo does not end";
        }
        if (failure.empty() && doctest::Text(document) != start)
            failure =
                "undoing everything gave\n" + doctest::Text(document) + "\ninstead of\n" + start;
        // As many steps forward as were taken back (steps undone by the script itself stay
        // undone).
        for (int redos = 0; failure.empty() && redos < undos; ++redos) {
            if (!document.Redo())
                failure = "redo ran out after " + std::to_string(redos) + " of " +
                          std::to_string(undos) + " steps";
        }
        if (failure.empty() && doctest::Text(document) != edited)
            failure =
                "redoing everything gave\n" + doctest::Text(document) + "\ninstead of\n" + edited;
    }
    SetDocumentServices(previous);
    SetDocumentEnvironment(previousEnvironment);
    g_bookmarksManager = nullptr;
    return failure;
}

} // namespace editscript
