#pragma once

#include "document/RecoveryWriter.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class Document;

// Keeps a recovery snapshot of every modified document on the disk. A document that changes is
// handed to the writer `delay` seconds after its first change since its last snapshot (typing on
// without a pause still gets a snapshot that often); the snapshot of a document that was saved,
// undone back to its saved text, or closed is removed. Runs on the main thread; handing a
// document over costs a shared copy of its lines, whatever their size.
class RecoveryKeeper {
public:
    // newSnapshotPath names the file for a document seen for the first time.
    explicit RecoveryKeeper(std::function<std::string()> newSnapshotPath, double delay = 2.0);

    void SetDelay(double seconds) { m_delay = seconds; }
    double Delay() const { return m_delay; }

    // Called every frame with the open documents and the time (GetTimeSeconds). Returns when
    // the next snapshot is due, or a negative value when none waits.
    double Poll(const std::vector<const Document*>& documents, double now);
    // Hands over every modified document whose snapshot is not up to date, caret included, and
    // waits until all are on the disk (a termination signal, a hot exit).
    void SnapshotAllNow(const std::vector<const Document*>& documents);
    // A recovered document goes on in the snapshot it came from.
    void Adopt(const Document* document, std::string file);
    // Waits for the writer.
    void Finish() { m_writer.Finish(); }
    std::vector<std::string> TakeErrors() { return m_writer.TakeErrors(); }
    RecoveryWriter& Writer() { return m_writer; }
    // The snapshot file of a document, or empty when it has none on the disk (tests).
    std::string SnapshotOf(const Document* document) const;

private:
    struct Kept {
        std::string file;
        bool onDisk = false;
        // What the snapshot on the disk holds: the change count, line ending, path and caret.
        uint64_t changes = 0;
        int ending = -1;
        std::string path;
        int caretX = -1;
        int caretY = -1;
        // When the first change not yet on the disk was seen; negative when none waits.
        double pendingSince = -1.0;
    };

    static bool Matches(const Kept& kept, const Document& document, bool withCaret);
    void HandOver(Kept& kept, const Document& document);
    void Drop(Kept& kept);

    std::function<std::string()> m_newSnapshotPath;
    double m_delay;
    std::map<const Document*, Kept> m_kept;
    RecoveryWriter m_writer;
};
