// Feeds arbitrary bytes to the settings loader as a "local_settings.txt". Checks that every
// integer setting stays within its limits, and that saving is stable: the text saved from the
// loaded settings, loaded again, saves to the same text.
#include "core/MessageBox.h"
#include "core/PrefsItemInt.h"
#include "core/PrefsManager.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void CheckLimits(const PrefsManager& prefs) {
    const auto& items = prefs.Items();
    for (int slot = 0; slot < items.Size(); ++slot) {
        if (!items.IsUsed(slot) || items.ValueAt(slot)->Type() != PrefsItemType::Int)
            continue;
        const auto& item = static_cast<const PrefsItemInt&>(*items.ValueAt(slot));
        if (item.Value() < item.Minimum() || item.Value() > item.Maximum())
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        SetMessageBoxFunction([](std::string_view, std::string_view, MessageBoxKind) {
            return MessageBoxAnswer::Ok;
        });
        return true;
    }();
    (void)quiet;
    PrefsManager prefs;
    prefs.LoadSettingsText(std::string_view(reinterpret_cast<const char*>(data), size));
    CheckLimits(prefs);
    const std::string saved = prefs.BuildSettingsText();
    PrefsManager again;
    again.LoadSettingsText(saved);
    CheckLimits(again);
    if (again.BuildSettingsText() != saved)
        std::abort();
    return 0;
}
