#pragma once

#include <functional>
#include <string>
#include <vector>

// The recovery folder ("recovery/" in the per-user folder) holds one set of snapshots for each
// running editor: a folder of its own, locked (flock on its "lock" file) for as long as the editor
// runs. Two editors started side by side never touch each other's set. The lock goes with the
// process however it ends, so a set whose lock is free belongs to an editor that is gone (it
// crashed, was killed, or kept its documents on purpose at a hot exit, which a "hot-exit" file
// in the set says), and the next editor to start takes its snapshots over.
class RecoveryFolder {
public:
    struct Adopted {
        std::string file; // the snapshot's path in this run's set
        bool hotExit = false;
    };

    explicit RecoveryFolder(std::string root);
    ~RecoveryFolder();
    RecoveryFolder(const RecoveryFolder&) = delete;
    RecoveryFolder& operator=(const RecoveryFolder&) = delete;

    // Makes this run's set and locks it. False (the reason in *error) when that failed; nothing
    // is then kept.
    bool Open(std::string* error = nullptr);
    bool IsOpen() const { return m_lockFd >= 0; }
    // This run's set, ending in '/'.
    const std::string& SetPath() const { return m_set; }
    // A new snapshot file name in this run's set.
    std::string NewSnapshotPath();

    // Moves the snapshots of every set whose editor is gone into this run's set, oldest set
    // first, and removes those sets.
    std::vector<Adopted> AdoptOrphans();
    // A snapshot that cannot be read goes to "damaged/" beside the sets, where no start looks
    // again; returns its new path.
    std::string SetAside(const std::string& file);

    // The editor ends keeping its snapshots for the next start.
    void MarkHotExit();
    // The editor ends in order with nothing left to keep: this run's set goes.
    void RemoveOwnSet();

private:
    std::string m_root;
    std::string m_set;
    int m_lockFd = -1;
    int m_nextSnapshot = 1;
};
