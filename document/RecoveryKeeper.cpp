/*
 * Decides, per open document, when its recovery snapshot is stale, and passes the writer either a
 * shared copy of its lines or a request to remove the file. The per-document state lives in
 * m_kept, keyed by document pointer. It records what the snapshot on the disk holds, so that
 * Matches can compare it with the live document. Poll debounces writes and drops snapshots of
 * unmodified or closed documents. SnapshotAllNow skips the delay and blocks on the writer.
 */
#include "document/RecoveryKeeper.h"

#include "document/Document.h"

#include <algorithm>
#include <set>

RecoveryKeeper::RecoveryKeeper(std::function<std::string()> newSnapshotPath, double delay)
    : m_newSnapshotPath(std::move(newSnapshotPath)), m_delay(delay) {}

// A snapshot that is not on the disk never matches, so a modified document's first change is
// always written. The caret counts only with withCaret, so in Poll a caret move alone never starts
// a write.
bool RecoveryKeeper::Matches(const Kept& kept, const Document& document, bool withCaret) {
    const bool text = kept.onDisk && kept.changes == document.ChangeCount() &&
                      kept.ending == static_cast<int>(document.GetLineEnding()) &&
                      kept.path == document.GetPath();
    return text && (!withCaret ||
                    (kept.caretX == document.Cursor().x && kept.caretY == document.Cursor().y));
}

void RecoveryKeeper::HandOver(Kept& kept, const Document& document) {
    // A name is chosen once and Drop keeps it, so later snapshots of the same document reuse the
    // file.
    if (kept.file.empty())
        kept.file = m_newSnapshotPath();
    RecoveryInfo info;
    info.path = document.GetPath();
    info.untitled = document.GetPathDirectory().empty();
    info.ending = document.GetLineEnding();
    info.caret = {document.Cursor().x, document.Cursor().y};
    info.modTime = document.GetModTime();
    // Write only queues the job, yet the fields below change at once, so Matches treats the
    // snapshot as current before the thread has reached the disk.
    m_writer.Write(kept.file, info, document.ShareLines());
    kept.onDisk = true;
    kept.changes = document.ChangeCount();
    kept.ending = static_cast<int>(document.GetLineEnding());
    kept.path = document.GetPath();
    kept.caretX = info.caret.x;
    kept.caretY = info.caret.y;
    // The next change starts a fresh delay.
    kept.pendingSince = -1.0;
}

void RecoveryKeeper::Drop(Kept& kept) {
    // Poll calls Drop on every pass for unmodified documents; the onDisk guard queues the removal
    // only once.
    if (kept.onDisk)
        m_writer.Remove(kept.file);
    kept.onDisk = false;
    kept.pendingSince = -1.0;
}

double RecoveryKeeper::Poll(const std::vector<const Document*>& documents, double now) {
    double nextDue = -1.0;
    for (const Document* document : documents) {
        // A document seen for the first time gets a default Kept, which never matches.
        Kept& kept = m_kept[document];
        if (!document->IsModified()) {
            Drop(kept);
            continue;
        }
        if (Matches(kept, *document, false))
            continue;
        if (kept.pendingSince < 0.0)
            kept.pendingSince = now;
        // With a delay of 2 and a first change seen at 10, due is 12: a Poll at 11 returns 12, and
        // a Poll at 12.5 hands the document over. Typing on does not move pendingSince.
        const double due = kept.pendingSince + m_delay;
        if (now >= due)
            HandOver(kept, *document);
        else
            nextDue = nextDue < 0.0 ? due : std::min(nextDue, due);
    }
    // Documents no longer open were closed: their snapshots go.
    const std::set<const Document*> open(documents.begin(), documents.end());
    // erase returns the following iterator, so the loop can remove entries while it walks the map.
    for (auto it = m_kept.begin(); it != m_kept.end();) {
        if (open.count(it->first) != 0) {
            ++it;
            continue;
        }
        Drop(it->second);
        it = m_kept.erase(it);
    }
    return nextDue;
}

void RecoveryKeeper::SnapshotAllNow(const std::vector<const Document*>& documents) {
    for (const Document* document : documents) {
        Kept& kept = m_kept[document];
        if (document->IsModified() && !Matches(kept, *document, true))
            HandOver(kept, *document);
    }
    // This also waits for jobs queued before this call.
    m_writer.Finish();
}

void RecoveryKeeper::Adopt(const Document* document, std::string file) {
    Kept& kept = m_kept[document];
    // Marking it on the disk lets Drop remove the adopted file once the document is saved or
    // closed, and lets SnapshotOf report it.
    kept = Kept{};
    kept.file = std::move(file);
    // The file holds the document's text, but is written again in this run's own terms.
    kept.onDisk = true;
}

std::string RecoveryKeeper::SnapshotOf(const Document* document) const {
    const auto found = m_kept.find(document);
    return found != m_kept.end() && found->second.onDisk ? found->second.file : std::string();
}
