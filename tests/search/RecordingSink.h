#pragma once

#include "search/FilesSearch.h"
#include "search/ResultsSink.h"

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace searchtest {

// The lines a search wrote, each with the file and line it opens.
class RecordingSink : public ResultsSink {
public:
    struct Line {
        std::string text;
        std::string path;
        int line = -1;
    };

    void Clear() override {
        lines.clear();
        ++clears;
    }
    void AddLine(std::string_view text, const std::string* path, int line) override {
        lines.push_back({std::string(text), path ? *path : std::string(), line});
    }
    void CursorToTop() override { ++cursorToTop; }

    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const Line& line : lines)
            texts.push_back(line.text);
        return texts;
    }

    std::vector<Line> lines;
    int clears = 0;
    int cursorToTop = 0;
};

// Advances a started search like frames until it ends (the workers are waited for between
// steps; a search that never ends fails the caller's expectations after many steps).
inline void RunToEnd(FilesSearch& search) {
    for (int step = 0; step < 200000 && search.IsRunning(); ++step) {
        search.Advance();
        if (search.IsRunning())
            std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
}

} // namespace searchtest
