/*
 * Connects the recovery folder and keeper to the editor's start-up, frames and shutdown. Start-up
 * opens this run's folder, makes the keeper, reads every adopted snapshot and reopens it through
 * the document manager. Each frame hands the open documents to the keeper and asks for a frame
 * when the next snapshot is due. Shutdown either brings the snapshots up to date for the next
 * start, or finishes the keeper and removes this run's set. Both live in file-level pointers, so
 * the per-frame and shutdown calls do nothing when start-up failed or never ran.
 */
#include "app/UnsavedWorkRecovery.h"

#include "core/Application.h"
#include "core/Clock.h"
#include "core/FrameWake.h"
#include "core/PrefsManager.h"
#include "document/Document.h"
#include "document/RecoveryFile.h"
#include "document/RecoveryFolder.h"
#include "document/RecoveryKeeper.h"
#include "gui/StatusBar.h"
#include "views/DocViewManager.h"
#include "views/ViewSupport.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

std::unique_ptr<RecoveryFolder> g_folder;
std::unique_ptr<RecoveryKeeper> g_keeper;

constexpr double kMinimumDelay = 0.1;
constexpr double kMaximumDelay = 3600.0;

// The delay is 2 seconds unless the setting has a text. A text that does not parse reads as 0 and
// is raised to 0.1, and "7200" is lowered to 3600.
double SnapshotDelay() {
    double delay = 2.0;
    if (const PrefsManager* prefs = g_app.prefsManager) {
        if (const auto text = prefs->GetStringValue("RecoverySnapshotDelay"))
            delay = std::strtod(text->c_str(), nullptr);
    }
    return std::clamp(delay, kMinimumDelay, kMaximumDelay);
}

std::vector<const Document*> OpenDocuments() {
    std::vector<const Document*> documents;
    if (const DocViewManager* manager = g_app.docViewManager) {
        for (int i = 0; i < manager->DocumentCount(); ++i)
            documents.push_back(&manager->DocumentAt(i));
    }
    return documents;
}

// The file's name, or "untitled" and the untitled document's number.
std::string ShownName(const RecoveryInfo& info) {
    // For example "/tmp/a/notes.txt" gives "notes.txt". An untitled document's last path part, say
    // "3", gives "untitled 3".
    const size_t slash = info.path.rfind('/');
    const std::string name = slash == std::string::npos ? info.path : info.path.substr(slash + 1);
    return info.untitled ? "untitled " + name : name;
}

std::string JoinNames(const std::vector<std::string>& names) {
    std::string joined;
    for (const std::string& name : names)
        joined += (joined.empty() ? "" : ", ") + name;
    return joined;
}

} // namespace

void RecoverUnsavedWork(DocViewManager& manager) {
    auto folder = std::make_unique<RecoveryFolder>(HomeFilePath("recovery"));
    std::string error;
    if (!folder->Open(&error)) {
        ShowStatus("Unsaved work cannot be kept for recovery: " + error, true);
        return;
    }
    // The folder must be in g_folder before the keeper is made, because the keeper's path callback
    // reads g_folder.
    g_folder = std::move(folder);
    g_keeper = std::make_unique<RecoveryKeeper>([] { return g_folder->NewSnapshotPath(); },
                                                SnapshotDelay());
    std::vector<std::string> recovered;
    std::vector<std::string> changedOnDisk;
    std::vector<std::string> damaged;
    bool allFromHotExit = true;
    // A snapshot that cannot be read is set aside and named with its reason. One that reads but
    // cannot be opened is named and not handed to the keeper. Only an opened one is adopted, so
    // the keeper takes it over for that document.
    for (const RecoveryFolder::Adopted& adopted : g_folder->AdoptOrphans()) {
        std::string reason;
        const std::optional<RecoveryFile::Contents> contents =
            RecoveryFile::Read(adopted.file, &reason);
        if (!contents) {
            damaged.push_back(g_folder->SetAside(adopted.file) + " (" + reason + ")");
            continue;
        }
        const Document* document = manager.OpenRecovered(contents->info, contents->text);
        if (document == nullptr) {
            damaged.push_back(adopted.file + " (could not be opened)");
            continue;
        }
        g_keeper->Adopt(document, adopted.file);
        recovered.push_back(ShownName(contents->info));
        if (contents->info.FileChangedSince())
            changedOnDisk.push_back(ShownName(contents->info));
        // The message says "Restored" only when every recovered snapshot came from a hot exit; a
        // single one from a crash or kill makes it "Recovered".
        allFromHotExit = allFromHotExit && adopted.hotExit;
    }
    std::string message;
    if (!recovered.empty()) {
        message = allFromHotExit ? "Restored unsaved documents: " : "Recovered unsaved work: ";
        message += JoinNames(recovered);
        if (!changedOnDisk.empty())
            message += " (changed on disk since: " + JoinNames(changedOnDisk) + ")";
    }
    // Damaged snapshots join any recovery message after "; ". The status is shown as an error
    // whenever at least one is damaged.
    if (!damaged.empty())
        message += (message.empty() ? "" : "; ") +
                   std::string("skipped damaged recovery snapshots: ") + JoinNames(damaged);
    if (!message.empty())
        ShowStatus(message, !damaged.empty());
}

void KeepRecoverySnapshots() {
    if (!g_keeper)
        return;
    // The delay is read again every frame, so a changed setting applies to the next snapshots
    // without a restart.
    g_keeper->SetDelay(SnapshotDelay());
    const double due = g_keeper->Poll(OpenDocuments(), GetTimeSeconds());
    // A negative due time means nothing is pending, and no extra frame is asked for.
    if (due >= 0.0)
        RequestFrameAt(due);
    const std::vector<std::string> errors = g_keeper->TakeErrors();
    // Only the first error taken this frame is shown.
    if (!errors.empty())
        ShowStatus("Couldn't write a recovery snapshot: " + errors.front(), true);
}

void EndRecovery(bool keep, bool hotExit) {
    if (!g_keeper)
        return;
    // Keeping leaves the folder and its snapshots in place. Only a hot exit marks the set, so that
    // the next start can say "Restored".
    if (keep) {
        g_keeper->SnapshotAllNow(OpenDocuments());
        if (hotExit)
            g_folder->MarkHotExit();
        return;
    }
    // The keeper finishes before the set is removed.
    g_keeper->Finish();
    g_folder->RemoveOwnSet();
}
