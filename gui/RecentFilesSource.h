#pragma once

#include <string>
#include <vector>

// The recent-files list as the File menu shows it at start-up, most recent first. The document
// manager keeps the list and answers through this.
class RecentFilesSource {
public:
    virtual ~RecentFilesSource() = default;
    virtual std::vector<std::string> RecentFiles() const = 0;
};
