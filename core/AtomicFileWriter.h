#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <sys/stat.h>

// Writes a file so that the old content survives every failure and nothing the user set on the
// file is lost.
//
// A path that is a symbolic link is followed: the file it leads to is written, and the link stays.
// Usually the bytes go to a new file in the same folder that takes the old file's owner, group,
// permission bits and extended attributes (which carry ACLs); every write is checked, the new file
// is flushed to the disk and only then renamed over the target, and the folder is flushed after
// the rename. When that new file could not be the old one in every respect (the file has other
// hard links, or its owner or group cannot be given to a new file), the file is written in place
// instead, after a full copy of it is made in the same folder; a failure copies the old bytes
// back, and the copy is removed once the new bytes are known to be on the disk.
//
// Writes are gathered into blocks of up to 1 MB (a write of half that or more goes to the kernel
// as it is), and every 8 MB handed over the kernel is asked to start putting them on the disk, so
// that the flush in Commit, which still waits for every byte, finds little left to do.
//
// If anything fails, or the writer is destroyed without Commit, the target keeps its old bytes.
//
//     AtomicFileWriter out(path);
//     if (!out.Write(bytes) || !out.Commit()) report(out.Error());
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(std::string path);
    ~AtomicFileWriter();

    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // False once anything failed; later writes are ignored.
    bool Ok() const { return m_fd >= 0 && m_error.empty(); }
    bool Write(std::string_view bytes);
    bool Write(const void* data, size_t size) {
        return Write(std::string_view(static_cast<const char*>(data), size));
    }
    // Flushes to the disk and puts the new bytes in place. True when the target now holds them.
    bool Commit();
    // Hands every byte written so far to the system and lets the writer's buffer go, for a writer
    // that waits in a batch: the bytes still reach the disk only at Commit or SyncData.
    bool Drain();

    // Commit in three steps, for many files that share their waits for the disk (see
    // AtomicFileBatch): SyncData flushes the new bytes, Publish then puts them in place, and the
    // caller flushes Folder() once for all the files published there. A false answer has
    // discarded the new bytes and left the target as it was.
    bool SyncData();
    bool Publish();
    std::string Folder() const;
    // True once the target holds the new bytes.
    bool Committed() const { return m_committed; }
    // Makes the renames and removals in a folder durable; a folder that cannot be flushed (some
    // file systems cannot) is passed over, as the change is made either way.
    static void SyncFolder(const std::string& folder);

    // What went wrong, for messages ("rename: No such file or directory" ...); empty when nothing
    // did.
    const std::string& Error() const { return m_error; }
    // The path as given, and the file actually written (links followed).
    const std::string& Path() const { return m_path; }
    const std::string& Target() const { return m_target; }
    // True when the target is written in place after a backup copy.
    bool WritesInPlace() const { return m_inPlace; }

private:
    void Begin();
    bool KeepOwnerAndAttributes(const struct stat& target);
    void BeginInPlace();
    bool Flush();
    bool Hand(std::string_view bytes);
    bool CommitInPlace();
    bool CommitByRename();
    void Fail(const char* what);
    void Discard();
    void RestoreFromBackup();

    std::string m_path;
    std::string m_target;
    // The new file that is renamed over the target, or the copy of the target written in place.
    std::string m_tempPath;
    std::string m_backupPath;
    bool m_inPlace = false;
    int m_fd = -1;
    std::string m_buffer;
    // Bytes handed to the kernel, checked against the file's size before a backup goes.
    int64_t m_written = 0;
    // Where the bytes begin that the kernel was not yet asked to write to the disk.
    int64_t m_writeBackFrom = 0;
    std::string m_error;
    bool m_committed = false;
};
