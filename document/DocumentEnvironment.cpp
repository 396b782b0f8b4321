/*
 * Default answers for a document's environment, used when no environment is installed: settings
 * are read from the application's settings store, falling back to the caller's value when there is
 * no store or no usable item, and status and error text both go to the debug output. File facts
 * pass straight to the file-system functions. The watcher keeps nothing, so watched times are
 * fresh readings. No language is known, and loading always continues.
 */
#include "document/DocumentEnvironment.h"

#include "core/Application.h"
#include "core/ErrorReport.h"
#include "core/FileSystem.h"
#include "core/PrefsManager.h"

namespace {

// Not owned; while it is null, GetDocumentEnvironment answers with its static fallback.
DocumentEnvironment* g_installed = nullptr;

} // namespace

DocumentEnvironment& GetDocumentEnvironment() {
    static DocumentEnvironment fallback;
    return g_installed != nullptr ? *g_installed : fallback;
}

DocumentEnvironment* SetDocumentEnvironment(DocumentEnvironment* environment) {
    DocumentEnvironment* previous = g_installed;
    g_installed = environment;
    return previous;
}

int DocumentEnvironment::GetIntSetting(std::string_view name, std::string_view language,
                                       int fallback) {
    // Before the settings store exists, every setting reads as its fallback.
    if (!g_app.prefsManager)
        return fallback;
    const PrefsItem* item = g_app.prefsManager->GetString(name, language);
    int value = 0;
    // The fallback also answers when the item is missing or its text does not parse as an integer.
    return item && item->GetIntValue(value) ? value : fallback;
}

std::string DocumentEnvironment::GetStringSetting(std::string_view name,
                                                  std::string_view fallback) {
    if (!g_app.prefsManager)
        return std::string(fallback);
    // Text settings are looked up without a language.
    const PrefsItem* item = g_app.prefsManager->GetString(name, "");
    if (item == nullptr || item->Type() != PrefsItemType::String)
        return std::string(fallback);
    return item->ToString();
}

void DocumentEnvironment::ShowStatusMessage(std::string_view text) {
    DebugPrint("%.*s\n", static_cast<int>(text.size()), text.data());
}

void DocumentEnvironment::ShowErrorMessage(std::string_view text) {
    DebugPrint("%.*s\n", static_cast<int>(text.size()), text.data());
}

bool DocumentEnvironment::FileExists(const std::string& path) {
    return ::FileExists(path);
}

bool DocumentEnvironment::IsFileReadOnly(const std::string& path) {
    return ::IsFileReadOnly(path);
}

int64_t DocumentEnvironment::GetFileSize(const std::string& path) {
    return ::GetFileSize(path);
}

int64_t DocumentEnvironment::GetModTime(const std::string& path) {
    return GetFileModTime(path);
}

// Starting and ending a watch do nothing here, so a watched time is just a new reading of the
// file's time.
void DocumentEnvironment::StartWatching(const std::string&) {}

void DocumentEnvironment::EndWatching(const std::string&) {}

int64_t DocumentEnvironment::GetWatchedModTime(const std::string& path) {
    return GetModTime(path);
}

int64_t DocumentEnvironment::ReReadModTime(const std::string& path) {
    return GetModTime(path);
}

std::string DocumentEnvironment::LanguageForFile(const std::string&) {
    return {};
}

bool DocumentEnvironment::LanguageExists(std::string_view) {
    return false;
}

std::string DocumentEnvironment::LineCommentMarker(std::string_view) {
    return {};
}

// Never cancels, whatever the progress or time so far.
bool DocumentEnvironment::ContinueLoading(const std::string&, int, double, bool) {
    return true;
}

void DocumentEnvironment::LoadingEnded(const std::string&) {}
