// Feeds arbitrary bytes to the widget history reader as a "widget_history.txt". Checks that the
// saved form is stable: what the loaded store writes, read back, writes again unchanged.
#include "core/WidgetHistory.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WidgetHistory history;
    history.LoadText(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::string saved = history.SaveText();
    WidgetHistory again;
    again.LoadText(saved);
    if (again.SaveText() != saved)
        std::abort();
    (void)history.ReceiveCommand("fuzz", "GetInt", std::string_view(saved).substr(0, 16));
    return 0;
}
