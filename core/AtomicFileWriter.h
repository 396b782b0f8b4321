#pragma once

#include <string>
#include <string_view>

// Writes a file so that the old content survives every failure: the bytes go to a new temporary
// file in the same folder, every write and the close are checked, and only then is the temporary
// file renamed over the target (keeping the target's permission bits). If anything fails, or the
// writer is destroyed without Commit, the temporary file is removed and the target is untouched.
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
    // Flushes, closes and renames over the target. True when the target now holds the new bytes.
    bool Commit();

    // What went wrong, for messages ("No such file or directory" ...); empty when nothing did.
    const std::string& Error() const { return m_error; }
    const std::string& Path() const { return m_path; }

private:
    bool Flush();
    void Fail(const char* what);
    void Discard();

    std::string m_path;
    std::string m_tempPath;
    int m_fd = -1;
    std::string m_buffer;
    std::string m_error;
    bool m_committed = false;
};
