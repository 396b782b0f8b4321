/*
 * Lists a folder's regular files in case-blind name order and loads each as a syntax file, so that
 * order becomes the lookup order. Lookups by file name or language name return the first language
 * that fits, or null.
 */
#include "syntax/LanguageRegistry.h"

#include "core/ErrorReport.h"
#include "core/StringHelpers.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

// Orders names case-blind first, then shorter first, then bytewise. For example, "Ab" and "ab" tie
// case-blind and in length, so the bytewise step puts "Ab" ('A' is 65) before "ab", giving every
// pair of names a fixed order.
bool NameLess(const std::string& a, const std::string& b) {
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        const auto x = static_cast<unsigned char>(ToLowerAscii(a[i]));
        const auto y = static_cast<unsigned char>(ToLowerAscii(b[i]));
        if (x != y)
            return x < y;
    }
    // When one name is a case-blind prefix of the other, the shorter one sorts first.
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b;
}

// The names of the regular files of a folder (links to regular files count), sorted.
std::vector<std::string> ListFiles(const std::string& folder, std::error_code& error) {
    std::vector<std::string> names;
    std::filesystem::directory_iterator it(folder, error);
    // An error at opening or at any step ends the loop, but the names gathered so far are still
    // sorted and returned.
    for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        // A failed check on one entry only skips that entry; it does not end the listing.
        std::error_code statError;
        if (it->is_regular_file(statError))
            names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end(), NameLess);
    return names;
}

} // namespace

void LanguageRegistry::LoadFolder(const std::string& folder, PrefsManager* prefs) {
    std::error_code error;
    const std::vector<std::string> names = ListFiles(folder, error);
    // After the warning, any files listed before the error are still loaded.
    if (error) {
        WarningCheck(false, "Couldn't read the syntax folder '%s': %s", folder.c_str(),
                     error.message().c_str());
    }
    for (const std::string& name : names) {
        if (auto language = SyntaxFileLoader::LoadFile(folder + "/" + name, prefs))
            Add(std::move(language));
    }
}

void LanguageRegistry::Add(std::unique_ptr<HighlighterLanguage> language) {
    if (language)
        m_languages.push_back(std::move(language));
}

const HighlighterLanguage* LanguageRegistry::FindLanguageForFilename(std::string_view path) const {
    // A path with no "/" is matched whole.
    const size_t slash = path.rfind('/');
    const std::string_view fileName =
        slash == std::string_view::npos ? path : path.substr(slash + 1);
    for (const auto& language : m_languages) {
        if (language->DoesPatternMatchFilename(fileName))
            return language.get();
    }
    return nullptr;
}

const HighlighterLanguage* LanguageRegistry::FindLanguageByName(std::string_view name) const {
    // Checked before the loop, so a language loaded under the name "none" is never found by name.
    if (EqualsNoCase(name, kNoLanguageName))
        return nullptr;
    for (const auto& language : m_languages) {
        if (EqualsNoCase(language->GetName(), name))
            return language.get();
    }
    return nullptr;
}

LanguageRegistry LoadSyntaxLanguages(const std::string& dataFolder, PrefsManager* prefs) {
    LanguageRegistry registry;
    registry.LoadFolder(dataFolder + "/syntax", prefs);
    return registry;
}
