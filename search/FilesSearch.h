#pragma once

#include <string>

#include "search/SearchPattern.h"

// What the find bar asks for when it searches, or searches and replaces, in files.
struct FilesSearchRequest {
    bool replace = false;
    std::string findText;
    std::string replaceText;
    SearchOptions options; // openFilesOnly: the open documents' files instead of a folder
    std::string folder;    // the text of the path box
    std::string filters;   // the text of the file-filter box
};

// The engine behind find and replace in files, driven by the find bar: it starts a search, is
// advanced once per frame while it runs (the bar draws nothing else then) and can be stopped.
// Results go to the results view; the engine says what it is looking at for the bar's
// "Considering ..." line.
class FilesSearch {
public:
    virtual ~FilesSearch() = default;

    // False when nothing started (a bad pattern or filter, a folder that cannot be listed): the
    // reason has already been shown to the user.
    virtual bool Start(const FilesSearchRequest& request) = 0;
    virtual void Advance() = 0;
    // Ends a running search at once; the results so far stay, followed by "Stopped".
    virtual void Stop() = 0;
    virtual bool IsRunning() const = 0;
    // Folder and name of the file being considered, for "Considering %s/%s".
    virtual std::string CurrentFolder() const = 0;
    virtual std::string CurrentFile() const = 0;
};
