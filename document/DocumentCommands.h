#pragma once

#include "core/CommandResult.h"
#include "document/DocumentEditing.h"

#include <string_view>

class Document;

// The command set of a document. Its view answers a few commands itself and hands every other one
// here, so these words can be sent to a view by name or to "CurrentDoc".
//
// Words compare without regard to case. The prefixes "Cursor", "Get" and "Set" are tested first
// and the rest of the word is then looked up. An unknown word gives Null, except after "Get" and
// "Set", which give Nothing. Every command reads its "select" flag from the arguments.
class DocumentCommands {
public:
    explicit DocumentCommands(Document& document);

    CommandResult ReceiveCommand(std::string_view sender, std::string_view command,
                                 CommandArgs arguments);

    // "GotoLine": without an argument the command line asks for the line.
    void GotoLine(CommandArgs argument);
    // "SetEncoding UTF-8" / "SetEncoding 8-bit": reads the same bytes another way.
    void SetEncoding(CommandArgs argument);
    // The next bookmarked line below the caret, or with previous the one above, going round the
    // document's end; the caret lands on column 1 of it.
    void GotoBookmark(bool previous);
    void Print();
    void MakeWritable();

private:
    struct Call {
        CommandArgs arguments;
        bool select = false;
    };
    using Handler = void (DocumentCommands::*)(const Call& call);
    struct Entry {
        std::string_view word;
        Handler handler;
    };

    CommandResult CursorCommand(std::string_view word, bool select);
    CommandResult GetCommand(std::string_view word);
    CommandResult SetCommand(std::string_view word, const Call& call);
    static const Entry* FindEntry(std::string_view word);

    void Cut(const Call&);
    void Copy(const Call&);
    void DeleteSelection(const Call&);
    void Replace(const Call& call);
    void ToggleColumnMode(const Call&);
    void Insert(const Call& call);
    void Paste(const Call&);
    void Undo(const Call&);
    void Redo(const Call&);
    void Save(const Call&);
    void SelectAll(const Call&);
    void ToggleBookmark(const Call&);
    void GotoBookmark(const Call& call);
    void GotoLine(const Call& call) { GotoLine(call.arguments); }
    void ToggleOverwrite(const Call&);
    void ConvertToDos(const Call&);
    void ConvertToUnix(const Call&);
    void Print(const Call&) { Print(); }
    void MakeWritable(const Call&) { MakeWritable(); }
    void StartUndoGroup(const Call&);
    void EndUndoGroup(const Call&);
    void RemoveTrailingSpace(const Call&);
    void PageUp(const Call& call);
    void PageDown(const Call& call);
    void IndentBlock(const Call&);
    void UnindentBlock(const Call&);
    void ToggleComment(const Call&);
    void ReformatParagraph(const Call&);
    void ShowCaretAfterUndo(bool changed, TextPosition show);

    static const Entry kEntries[];

    Document& m_document;
    DocumentSelection m_selection;
    DocumentMovement m_movement;
    DocumentEditing m_editing;
};
