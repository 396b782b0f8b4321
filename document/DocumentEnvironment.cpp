#include "document/DocumentEnvironment.h"

#include "core/ErrorReport.h"

#include <sys/stat.h>

namespace {

DocumentEnvironment* g_installed = nullptr;

bool StatPath(const std::string& path, struct stat* info) {
    return !path.empty() && stat(path.c_str(), info) == 0;
}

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

int DocumentEnvironment::GetIntSetting(std::string_view, std::string_view, int fallback) {
    return fallback;
}

void DocumentEnvironment::ShowStatusMessage(std::string_view text) {
    DebugPrint("%.*s\n", static_cast<int>(text.size()), text.data());
}

bool DocumentEnvironment::FileExists(const std::string& path) {
    struct stat info {};
    return StatPath(path, &info);
}

bool DocumentEnvironment::IsFileReadOnly(const std::string& path) {
    struct stat info {};
    return StatPath(path, &info) && (info.st_mode & S_IWUSR) == 0;
}

int64_t DocumentEnvironment::GetFileSize(const std::string& path) {
    struct stat info {};
    return StatPath(path, &info) ? static_cast<int64_t>(info.st_size) : 0;
}

int64_t DocumentEnvironment::GetModTime(const std::string& path) {
    struct stat info {};
    return StatPath(path, &info) ? static_cast<int64_t>(info.st_mtime) : 0;
}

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

bool DocumentEnvironment::ContinueLoading(const std::string&, int, double) {
    return true;
}

void DocumentEnvironment::LoadingEnded(const std::string&) {}
