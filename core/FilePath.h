#pragma once

#include <string>
#include <string_view>

// A file's path, absolute and normalised, split into its folder (with the final "/"), its name
// and its extension. Paths are bytes: two paths name the same file only when their bytes are equal.
//
// Normalising makes a relative path absolute against the current folder, collapses repeated
// "/", drops a final "/" (the root stays "/"), and resolves "." and ".." only where they are
// whole segments ("notes..txt" is a name like any other). Links are not resolved: the path says
// how the user reached the file. A ".." above the root stays at the root.
class FilePath {
public:
    FilePath() = default;
    explicit FilePath(std::string_view path) { Set(path); }

    void Set(std::string_view path);

    // The normalised form of a path, relative ones taken against the given folder.
    static std::string Normalise(std::string_view path, std::string_view currentFolder);
    static std::string CurrentFolder();

    const std::string& FullPath() const { return m_fullPath; }
    // Up to and including the last "/": "/home/me/" for "/home/me/a.txt".
    const std::string& Folder() const { return m_folder; }
    // After the last "/": "a.txt".
    const std::string& FileName() const { return m_fileName; }
    // After the last "." of the file name, empty when the name has none: a dot in a folder name
    // never makes an extension.
    const std::string& Extension() const { return m_extension; }

    bool operator==(const FilePath& other) const { return m_fullPath == other.m_fullPath; }

private:
    std::string m_fullPath;
    std::string m_folder;
    std::string m_fileName;
    std::string m_extension;
};

// True unless the path starts with "/".
bool IsRelativePath(std::string_view path);
