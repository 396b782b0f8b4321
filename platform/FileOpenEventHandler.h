#pragma once

#include <string>

// Receives the files the window is asked to open: dropped on it, or handed over by a second
// launch of the editor. The document manager implements it.
class FileOpenEventHandler {
public:
    virtual ~FileOpenEventHandler() = default;
    virtual void OnFileOpen(const std::string& fileName) = 0;
};
