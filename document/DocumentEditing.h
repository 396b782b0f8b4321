#pragma once

#include "document/DocumentMovement.h"
#include "document/EditSettings.h"

#include <optional>
#include <string>
#include <string_view>

class Document;

// Changes to the text at the caret: typing (with auto-indentation, tab settings, overwrite mode
// and the column caret), inserting and replacing text, deleting the selection, and the clipboard.
//
// Commands that make many edits bracket them in an undo group, so that one Undo reverses the
// whole command. Inserting a text and deleting the selection open a group only when none is open
// and close only the group they opened, so they can run inside a caller's group.
class DocumentEditing {
public:
    explicit DocumentEditing(Document& document);

    // One typed character: 8 is Backspace, 127 Delete, 13 Enter, 9 Tab; any other is inserted.
    void TypeChar(char c);
    // One typed character given by its code point: in a UTF-8 document inserted as its UTF-8
    // bytes, in an 8-bit one as its byte of the 8-bit set; a character the set lacks is refused
    // there with a message on the status bar and changes nothing. Below 128 the same as TypeChar.
    void TypeCharacter(char32_t codePoint);
    // Inserts a text at the caret, which ends after it. A carriage return before a line feed is
    // dropped. In column mode each line of the text goes below the previous one at the caret's
    // column, and the caret stays at that column.
    void InsertText(std::string_view text);
    void DeleteSelection();
    // The same edits made one character at a time, as the editor once made them: the reference
    // the block edits above are checked against.
    void InsertTextByCharacter(std::string_view text);
    void DeleteSelectionByCharacter();

    // Replaces the selection with the clipboard's text; without clipboard text it still deletes
    // the selection.
    void Paste();
    // Replaces the selection with the text (or only deletes it, without text).
    void Replace(std::optional<std::string_view> text);
    // Puts the selected text on the clipboard; false when there is no selection or the clipboard
    // did not take the text.
    bool Copy();
    // Copies, and deletes the selection only when the clipboard holds the text now.
    void Cut();

private:
    struct TypingLines {
        int first = 0;
        int last = 0;
        int column = 0;
    };
    void TypeBytes(std::string_view character);
    void TypeOnLine(std::string_view character, int line, const TypingLines& lines,
                    const EditSettings& settings, bool columnCaret, bool& groupOpened);
    void Backspace(bool columnCaret);
    void DeleteForward(bool columnCaret);
    void Enter(const EditSettings& settings, bool& groupOpened);
    void InsertChar(std::string_view character, const EditSettings& settings);
    // Deletes the character at x (all its bytes in UTF-8), or joins the next line at the end.
    void DeleteCharacter(int x, int y);
    void InsertColumnText(std::string_view text);
    void InsertStreamText(std::string_view text, bool byCharacter);
    void DeleteSelection(bool byCharacter);
    void DeleteColumnBlock(TextPosition start, TextPosition end, int tabSize);
    void ReplaceSelectionWith(const std::optional<std::string>& text, bool deleteSelection);
    DocumentCursor& Cursor() const { return m_selection.Cursor(); }

    Document& m_document;
    DocumentSelection m_selection;
    DocumentMovement m_movement;
};
