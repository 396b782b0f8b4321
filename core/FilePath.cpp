/*
 * Makes paths absolute and normalised with string work alone, never touching the file system.
 * Normalise joins a relative path to a folder, splits it on "/" and rebuilds it from the kept
 * segments. Set supplies the process's current folder and cuts the result into folder, name and
 * extension.
 */
#include "core/FilePath.h"

#include <cerrno>
#include <unistd.h>
#include <vector>

bool IsRelativePath(std::string_view path) {
    return path.empty() || path.front() != '/';
}

std::string FilePath::CurrentFolder() {
    std::string folder(256, '\0');
    // getcwd fails with ERANGE while the buffer is too small, so the buffer doubles (256, 512, …)
    // until it fits; any other failure gives "/".
    while (getcwd(folder.data(), folder.size()) == nullptr) {
        if (errno != ERANGE)
            return "/";
        folder.resize(folder.size() * 2);
    }
    folder.resize(folder.find('\0'));
    return folder;
}

std::string FilePath::Normalise(std::string_view path, std::string_view currentFolder) {
    std::string joined;
    if (IsRelativePath(path)) {
        joined = currentFolder;
        joined += '/';
    }
    joined += path;

    std::vector<std::string_view> segments;
    const std::string_view text = joined;
    size_t start = 0;
    // The loop runs once past the last "/" so the final segment is seen; "/a/./b/../c" yields "",
    // "a", ".", "b", "..", "c", keeps "a" and "c", and gives "/a/c".
    while (start <= text.size()) {
        size_t end = text.find('/', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view segment = text.substr(start, end - start);
        if (segment == "..") {
            if (!segments.empty())
                segments.pop_back();
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(segment);
        }
        start = end + 1;
    }
    if (segments.empty())
        return "/";
    std::string result;
    for (const std::string_view segment : segments) {
        result += '/';
        result += segment;
    }
    return result;
}

void FilePath::Set(std::string_view path) {
    m_fullPath = Normalise(path, IsRelativePath(path) ? CurrentFolder() : std::string());
    const size_t slash = m_fullPath.rfind('/');
    m_folder = m_fullPath.substr(0, slash + 1);
    m_fileName = m_fullPath.substr(slash + 1);
    const size_t dot = m_fileName.rfind('.');
    m_extension = dot == std::string::npos ? std::string() : m_fileName.substr(dot + 1);
}
