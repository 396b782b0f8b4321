#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// What a document needs from the subsystems above it and from the file system: settings, the
// status bar, the file update watcher, the syntax registry, and the progress shown while a large
// file loads. The application installs its own at start-up; until then (and in tests that do not
// install one) the defaults below answer: settings come from the settings store when there is
// one (else their fallbacks), status text goes to the
// debug output, file facts come straight from the file system, no language is known (so none
// has a comment marker), and a load is never cancelled.
class DocumentEnvironment {
public:
    virtual ~DocumentEnvironment() = default;

    // An integer setting as seen for a language ("" for none); the fallback when it is unknown.
    virtual int GetIntSetting(std::string_view name, std::string_view language, int fallback);
    // A text setting; the fallback when it is unknown or not text.
    virtual std::string GetStringSetting(std::string_view name, std::string_view fallback);
    virtual void ShowStatusMessage(std::string_view text);
    // An outcome the user must notice (a file that could not be opened, and why).
    virtual void ShowErrorMessage(std::string_view text);

    // File facts. Read-only means the owner's write bit is clear. Times are FileTime values
    // (nanoseconds), so two changes within one second are told apart.
    virtual bool FileExists(const std::string& path);
    virtual bool IsFileReadOnly(const std::string& path);
    virtual int64_t GetFileSize(const std::string& path);
    virtual int64_t GetModTime(const std::string& path);

    // The file update watcher: the time it last saw for a watched path (0 when not watched; read
    // under the watcher's lock), and a fresh reading that it also keeps.
    virtual void StartWatching(const std::string& path);
    virtual void EndWatching(const std::string& path);
    virtual int64_t GetWatchedModTime(const std::string& path);
    virtual int64_t ReReadModTime(const std::string& path);

    // The syntax registry: the language for a file name ("" for none), and whether one exists.
    virtual std::string LanguageForFile(const std::string& path);
    virtual bool LanguageExists(std::string_view name);
    // The line-comment marker of a language ("//", "#"); empty for a language without one, an
    // unknown language, and "" (no language).
    virtual std::string LineCommentMarker(std::string_view language);

    // Called between the slices of a load with the progress so far; false cancels the load (the
    // Escape key). The screen can show a progress dialog here once a load runs long, unless
    // `linesShown`: the lines read so far are on screen already, and only need frames to show
    // more of them.
    virtual bool ContinueLoading(const std::string& path, int percent, double secondsSoFar,
                                 bool linesShown);
    // Called once a load has ended, however it ended, to take such a dialog down.
    virtual void LoadingEnded(const std::string& path);
};

// The installed environment, or the default one.
DocumentEnvironment& GetDocumentEnvironment();
// Installs an environment (not owned; null restores the default). Returns the previous one.
DocumentEnvironment* SetDocumentEnvironment(DocumentEnvironment* environment);
