// Feeds arbitrary bytes to the widget history reader as a "widget_history.txt". Checks that the
// saved form is stable: what the loaded store writes, read back, writes the same lines again.
// (Their order may change: the file is written in slot order, and reading it back inserts the
// keys in a different order, so colliding keys can swap slots.)
#include "core/WidgetHistory.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::vector<std::string> SortedLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WidgetHistory history;
    history.LoadText(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::string saved = history.SaveText();
    WidgetHistory again;
    again.LoadText(saved);
    if (SortedLines(again.SaveText()) != SortedLines(saved))
        std::abort();
    (void)history.ReceiveCommand("fuzz", "GetInt", std::string_view(saved).substr(0, 16));
    return 0;
}
