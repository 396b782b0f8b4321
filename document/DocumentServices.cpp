/*
 * Holds the process-wide choice of editor services and the default behaviour of each virtual call.
 * GetDocumentServices returns the installed object when there is one, and otherwise a
 * function-static default made on first use. SetDocumentServices only swaps a pointer, so the
 * caller keeps ownership. The UTF-8 clipboard defaults convert and pass through the 8-bit calls,
 * so a subclass that overrides only those serves both.
 */
#include "document/DocumentServices.h"

#include "core/Charset.h"
#include "core/ErrorReport.h"
#include "document/DocumentEnvironment.h"

#include <sys/stat.h>

namespace {

// Null while nothing is installed.
DocumentServices* g_installedServices = nullptr;

} // namespace

DocumentServices& GetDocumentServices() {
    static DocumentServices fallback;
    return g_installedServices != nullptr ? *g_installedServices : fallback;
}

DocumentServices* SetDocumentServices(DocumentServices* services) {
    DocumentServices* previous = g_installedServices;
    g_installedServices = services;
    return previous;
}

void DocumentServices::ShowMessage(std::string_view text) {
    GetDocumentEnvironment().ShowStatusMessage(text);
}

void DocumentServices::ShowError(std::string_view text) {
    // The precision "%.*s" prints exactly text.size() bytes, because a string_view need not end in
    // a null byte.
    DebugPrint("%.*s\n", static_cast<int>(text.size()), text.data());
}

void DocumentServices::TakeInput(std::string_view, std::string_view, std::string_view,
                                 std::string_view) {}

void DocumentServices::FocusCurrentView() {}

void DocumentServices::SetScrollMargin(const Document&, double) {}

int DocumentServices::PageLineCount(const Document&) {
    return 0;
}

std::optional<std::string> DocumentServices::GetClipboardText() {
    return std::nullopt;
}

std::optional<std::string> DocumentServices::GetClipboardUtf8() {
    std::optional<std::string> text = GetClipboardText();
    // Only a text that is present is converted; nullopt passes through unchanged.
    if (text)
        *text = BytesToUtf8(*text);
    return text;
}

bool DocumentServices::PutClipboardUtf8(std::string_view text) {
    return PutClipboardText(Utf8ToBytes(text));
}

bool DocumentServices::PutClipboardText(std::string_view) {
    return false;
}

bool DocumentServices::MakeFileWritable(const std::string& path) {
    // The current mode is read first so that chmod adds the owner's write bit and keeps every
    // other bit, e.g. 0444 becomes 0644. An empty path or a failed stat returns false before chmod
    // runs.
    struct stat info {};
    if (path.empty() || stat(path.c_str(), &info) != 0)
        return false;
    return chmod(path.c_str(), info.st_mode | S_IWUSR) == 0;
}
