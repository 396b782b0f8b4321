#include "views/FolderLabel.h"

#include "core/TextEncoding.h"

#include <algorithm>
#include <vector>

namespace {

// The label with the components after the first j separators shortened to the separator and one
// character (a whole UTF-8 character, so that a name in any script stays readable).
std::string ShortenFirst(std::string_view folder, const std::vector<size_t>& separators, size_t j) {
    std::string label(folder.substr(0, separators[0]));
    for (size_t k = 0; k < j; ++k) {
        const size_t end = k + 1 < separators.size() ? separators[k + 1] : folder.size();
        const std::string_view component = folder.substr(separators[k], end - separators[k]);
        const size_t kept = component.size() < 2
                                ? component.size()
                                : 1 + static_cast<size_t>(NextCharacterStart(component.substr(1), 0,
                                                                             TextEncoding::Utf8));
        label += component.substr(0, kept);
    }
    if (j < separators.size())
        label += folder.substr(separators[j]);
    return label;
}

} // namespace

FolderLabel AbbreviateFolder(std::string_view folder, int maxWidth, const TextMeasure& measure) {
    // The separators after the first character: a leading "/" belongs to the first component.
    std::vector<size_t> separators;
    for (size_t i = 1; i < folder.size(); ++i)
        if (folder[i] == '/')
            separators.push_back(i);
    if (separators.empty() || measure(folder) <= maxWidth)
        return {std::string(folder), false};
    // The last component (after the last separator) is never shortened.
    for (size_t j = 1; j < separators.size(); ++j) {
        std::string label = ShortenFirst(folder, separators, j);
        if (measure(label) <= maxWidth)
            return {std::move(label), true};
    }
    return {ShortenFirst(folder, separators, separators.size() - 1), separators.size() > 1};
}
