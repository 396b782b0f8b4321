#pragma once

#include <optional>
#include <string>
#include <string_view>

class Document;

// What the editing commands need from the parts of the editor built above the document model:
// the status bar, the command line's prompt, the keyboard focus, the view's scrolling, the
// clipboard and the file's write bit (printing has its own PrintService).
//
// The application installs its own at start-up. Until then (and in tests that install none) the
// defaults below answer: messages go to the status channel of DocumentEnvironment, errors to the
// debug output, there is no clipboard and no view, and the prompt and the focus do nothing. Only
// MakeFileWritable does its real work by default.
class DocumentServices {
public:
    virtual ~DocumentServices() = default;

    // The status bar.
    virtual void ShowMessage(std::string_view text);
    virtual void ShowError(std::string_view text);

    // The command line asks the user with a prompt and an initial text; the answer is sent back
    // as the command replyCommand, with the typed text, to the object replyObject.
    virtual void TakeInput(std::string_view prompt, std::string_view initialText,
                           std::string_view replyObject, std::string_view replyCommand);
    // Gives the keyboard focus to the view of the current document.
    virtual void FocusCurrentView();

    // The view showing the document: how far from its edges the caret is kept (a fraction of the
    // visible lines), and how many whole lines it shows (0 when there is no view).
    virtual void SetScrollMargin(const Document& document, double margin);
    virtual int PageLineCount(const Document& document);

    // The clipboard's text; none when it is empty, holds no text, or cannot be opened.
    virtual std::optional<std::string> GetClipboardText();
    // False when the clipboard could not take the text (busy, or there is none).
    virtual bool PutClipboardText(std::string_view text);
    // The same for UTF-8 documents, whose bytes go to the clipboard as they are. By default
    // they pass through the 8-bit calls above, converted.
    virtual std::optional<std::string> GetClipboardUtf8();
    virtual bool PutClipboardUtf8(std::string_view text);

    // Sets the owner's write bit of the file. False when the file cannot be read or changed.
    virtual bool MakeFileWritable(const std::string& path);
};

// The installed services, or the defaults.
DocumentServices& GetDocumentServices();
// Installs services (not owned; null restores the defaults). Returns the previous ones.
DocumentServices* SetDocumentServices(DocumentServices* services);
