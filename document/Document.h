#pragma once

#include "core/TextEncoding.h"
#include "document/DocumentCursor.h"
#include "document/LineEnding.h"
#include "document/LineStore.h"
#include "document/RegexPattern.h"
#include "document/UndoHistory.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class DocumentLoader;

// The text of one open file as a list of lines (bytes, without line endings; never fewer than
// one line), with the primitive edits every editing command rests on, undo and redo, the
// questions views and searches ask, and loading and saving.
//
// Positions are (x, y): x the column as a byte index into the line (0 to the line's length), y the
// line, both counted from 0. Lines split and joined by edits are announced to the line listeners
// (LineNumberListener.h) with the document's full path.
class Document : private UndoTarget {
public:
    Document();
    ~Document() override;
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // --- Primitive edits ---------------------------------------------------------------------
    // Inserts c before column x of line y, recorded for undo. A line feed or carriage return
    // splits the line at x. Past the end of the line, the line is first padded with spaces (how
    // block mode types beyond short lines); the padding is part of the same undo step.
    void Insert(int x, int y, char c);
    // Deletes the character at x, or joins the next line when x is the line's end; recorded.
    void Delete(int x, int y);
    // Deletes without recording. Returns the character deleted, 13 when the next line was joined,
    // 0 when nothing was deleted.
    char DeleteNoUndo(int x, int y);
    void InsertNoUndo(int x, int y, char c);

    // --- Block edits: one call, the same text, undo records and line announcements as the
    // character-at-a-time edits they stand for -----------------------------------------------
    // Deletes from (x1, y1) up to (x2, y2), as Delete(x1, y1) repeated once for every character
    // and line break in between would. Columns are clamped to their lines.
    void DeleteRange(int x1, int y1, int x2, int y2);
    // Inserts a text at (x, y), as Insert of each of its characters in turn, each just after the
    // one before, would: CR LF, a lone CR and a lone LF each split the line once. A text of
    // several lines is one undo record, undone by deleting its lines in one step (the same
    // undo steps and caret as the characters' records give). Returns where the text ends.
    TextPosition InsertBlock(int x, int y, std::string_view text);
    // Gives whole lines new texts (without line breaks) in one step, recorded as one undo record
    // that holds the old and new texts. The lines come in ascending order; undoShow and redoShow
    // are where the caret belongs after its Undo and its Redo.
    void ReplaceLines(LineTexts texts, TextPosition undoShow, TextPosition redoShow);
    // The position `count` characters on from (x, y), a line break counting as one; the end of
    // the document when there are fewer.
    TextPosition PositionAfter(int x, int y, long long count) const override;

    // --- Queries -----------------------------------------------------------------------------
    // 0 outside the line.
    char CharAt(int x, int y) const;
    int LineCount() const { return m_lines.LineCount(); }
    // The line's bytes, valid until the document next changes; empty for a line that is not there.
    std::string_view GetLine(int y) const { return m_lines.Line(y); }
    int LineLength(int y) const { return m_lines.LineLength(y); }
    // The text from (x1, y1) up to (x2, y2), lines joined without line endings; empty when an
    // argument is negative or a line does not exist.
    std::string GetTextRange(int x1, int y1, int x2, int y2) const;
    // The run of word characters (letters, digits, '_') around x: -1 when x is not inside the
    // line, x itself when the character there is not a word character.
    int WordStart(int x, int y) const;
    int WordEnd(int x, int y) const;
    std::string GetWordAt(int x, int y) const;

    // Searches one line's text from column `start`; backwards finds the last match starting
    // before `start`. Returns FindRegexMatch's result (positive when found, vector filled).
    static int FindInLine(const RegexPattern& pattern, std::string_view text, int start,
                          bool backwards, bool wholeWords, MatchVector& vector);
    // Searches from (x, y) down to the end (or up to the start) without wrapping; *foundLine gets
    // the line of the match. 0 when nothing matches.
    int FindInDocument(const RegexPattern& pattern, int x, int y, bool backwards, bool wholeWords,
                       MatchVector& vector, int* foundLine) const;
    // The same, going no further than line lastLine (after y, or before it backwards); a long
    // search is done in pieces this way, each going on from the line after the last one searched.
    int FindInLines(const RegexPattern& pattern, int x, int y, int lastLine, bool backwards,
                    bool wholeWords, MatchVector& vector, int* foundLine) const;
    // The brace matching the one at (x, y), looking at no more than maxLines lines.
    bool FindMatchingBrace(int x, int y, int* foundX, int* foundY, int maxLines) const;

    // --- Whole-document edits (each one undo group) --------------------------------------------
    void RemoveTrailingSpaceOfLine(int y);
    void RemoveTrailingSpace();
    // Replaces each tab by spaces up to the next multiple of tabSize.
    void ConvertTabsToSpaces(int tabSize);
    void SetLineEnding(LineEnding ending);
    LineEnding GetLineEnding() const { return m_lineEnding; }

    // --- Undo --------------------------------------------------------------------------------
    void StartUndoGroup() { m_undo.StartGroup(); }
    void EndUndoGroup() { m_undo.EndGroup(); }
    bool InUndoGroup() const { return m_undo.InGroup(); }
    // True when something was undone (redone); *show gets the position the caret belongs at,
    // and is left alone when the step only changed the line ending.
    bool Undo(TextPosition* show = nullptr) { return m_undo.Undo(*this, show); }
    bool Redo(TextPosition* show = nullptr) { return m_undo.Redo(*this, show); }
    bool IsModified() const { return m_undo.IsModified(); }
    void MarkSaved() { m_undo.MarkSaved(); }
    const UndoHistory& GetUndoHistory() const { return m_undo; }

    // --- Files -------------------------------------------------------------------------------
    // Reads the file into this (new) document. False when it cannot be read or the load was
    // cancelled; the caller then discards the document. A file refused (a folder, a device, one
    // too large for the memory left) or running out of memory on the way is reported through the
    // environment's error message ("Not enough memory to open ..."); a file with both DOS and
    // Unix line endings is named in a status message, since saving writes one of them.
    //
    // A large file is read in slices. After each slice that left lines in the document,
    // `showLines` (when given) is called with the percentage read: it may put the lines read so
    // far on screen (nothing may change the document while it loads) and returns true while it
    // does, which spares the environment its progress box. A failed or cancelled load leaves one
    // empty line, never part of the file.
    using ShowLinesWhileLoading = std::function<bool(int percent)>;
    bool Load(const std::string& path, const ShowLinesWhileLoading& showLines = {});
    // True from the start of a load to its end: the lines so far may be read, not changed.
    bool IsLoading() const { return m_loader != nullptr; }
    // Writes to the document's own path; false for an untitled document or on any failure.
    bool Save();
    // Writes to a new path and, when that worked, makes it the document's path.
    bool SaveAs(const std::string& path);
    // Writes the lines to a file with this document's line ending, replacing the file in one
    // step: on any failure the file is untouched and the result is false.
    bool WriteFile(const std::string& path);
    // The "Save" command: trims and converts tabs as the settings ask, saves, and tells the user
    // how it went (status bar on success, a message box on failure).
    bool SaveWithOptions();
    bool HasChangedOnDisk() const;
    // "none" (any case) removes the language; another name must be known to the syntax registry.
    bool SetLanguage(std::string_view name);
    const std::string& GetLanguage() const { return m_language; }

    const std::string& GetPath() const { return m_path; }
    // Up to and including the last '/'; empty for an untitled document.
    std::string GetPathDirectory() const;
    // Gives the document an absolute path (made absolute from the current folder if needed).
    void SetPath(const std::string& path);
    // Untitled documents have a name but no folder, so they never save to it.
    void SetUntitledPath(const std::string& name);

    // How the bytes are read as characters (core/TextEncoding.h). A file opens as UTF-8 when it
    // starts with a byte-order mark or is valid UTF-8 beyond ASCII, as 8-bit when it is not
    // valid UTF-8, and otherwise (pure ASCII, and every new document) as the "DefaultEncoding"
    // setting says. Changing it changes no byte.
    TextEncoding GetEncoding() const { return m_encoding; }
    void SetEncoding(TextEncoding encoding) { m_encoding = encoding; }
    // The file started with a UTF-8 byte-order mark: it is not part of the first line, and
    // saving writes it back in front of the text.
    bool HasByteOrderMark() const { return m_byteOrderMark; }

    bool GetDeclinedToSave() const { return m_declinedToSave; }
    void SetDeclinedToSave(bool declined) { m_declinedToSave = declined; }
    int64_t GetFileSize() const { return m_fileSize; }
    bool IsReadOnly() const { return m_readOnly; }
    // After the file itself was made writable (the "MakeWritable" command).
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }

    // The caret and selection; the editing commands (DocumentCommands.h) move and use them.
    DocumentCursor& Cursor() { return m_cursor; }
    const DocumentCursor& Cursor() const { return m_cursor; }
    int64_t GetModTime() const { return m_modTime; }
    // Recovery snapshots: the lines, copied for next to nothing (LineStore::SharedCopy), the
    // count of changes made to them, and the time of the file a recovered text came from, after
    // which a file changed since counts as changed on disk.
    LineStore ShareLines() const { return m_lines.SharedCopy(); }
    uint64_t ChangeCount() const { return m_lines.ChangeCount(); }
    void SetModTime(int64_t time) { m_modTime = time; }

private:
    struct Deleted {
        char c = 0;
        bool joined = false;
        bool done = false;
    };
    Deleted DeleteAt(int x, int y);
    bool CheckLine(int y, const char* function) const;
    bool IsWordCharacterAt(std::string_view line, int x) const;

    // Deletes the range (columns within their lines) without recording; *deleted, when given,
    // gets the text with '\n' for each line joined; *inner, when given, gets the whole lines
    // between y1 and y2.
    void EraseRange(int x1, int y1, int x2, int y2, std::string* deleted,
                    LineStore* inner = nullptr);
    // Inserts the text at (x, a column within line y) without recording: the line is split at
    // each line break (only at line feeds with lineFeedOnly, a carriage return then being a
    // character); the lines of `inner`, when given, come after the text's first line. Returns
    // where the text ends.
    TextPosition PutText(int x, int y, std::string_view text, bool lineFeedOnly,
                         LineStore* inner = nullptr);

    TextPosition InsertTextForUndo(int x, int y, std::string_view text) override;
    void DeleteTextForUndo(int x1, int y1, int x2, int y2) override;
    LineStore DeleteBlockForUndo(int x1, int y1, int x2, int y2) override;
    TextPosition InsertBlockForUndo(int x, int y, std::string_view text, LineStore inner) override;
    void ReplaceLinesForUndo(const LineTexts& texts) override { m_lines.ReplaceLines(texts); }
    void SetLineEndingForUndo(int mode) override { m_lineEnding = static_cast<LineEnding>(mode); }

    bool BeginLoad(const std::string& path);
    bool LoadSlices(const ShowLinesWhileLoading& showLines);
    void DetectEncoding(const EncodingDetector& loaded, int checkedLines);
    void ApplyDefaultEncoding();

    LineStore m_lines;
    bool m_declinedToSave = false;
    std::string m_path;
    bool m_untitled = false;
    LineEnding m_lineEnding = LineEnding::Dos;
    int64_t m_fileSize = 0;
    bool m_readOnly = false;
    std::unique_ptr<DocumentLoader> m_loader;
    int64_t m_modTime = 0;
    bool m_watching = false;
    UndoHistory m_undo;
    std::string m_language;
    DocumentCursor m_cursor;
    TextEncoding m_encoding = TextEncoding::EightBit;
    bool m_byteOrderMark = false;
};
