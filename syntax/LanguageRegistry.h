#pragma once

#include "syntax/HighlighterLanguage.h"
#include "syntax/SyntaxFileLoader.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Every language the editor knows, in load order. Lookups take the first match, so the order
// decides between languages whose file-name patterns overlap. The registry owns its languages for
// the life of the program; documents point at them.
class LanguageRegistry {
public:
    LanguageRegistry() = default;
    LanguageRegistry(LanguageRegistry&&) = default;
    LanguageRegistry& operator=(LanguageRegistry&&) = default;

    // Loads every regular file of the folder as a syntax file, in name order (case-blind, then
    // bytewise). Files are read by full path; the current directory is never changed.
    void LoadFolder(const std::string& folder, PrefsManager* prefs = nullptr);

    void Add(std::unique_ptr<HighlighterLanguage> language);

    // The first language with a pattern matching the part of the path after its last "/".
    const HighlighterLanguage* FindLanguageForFilename(std::string_view path) const;

    // The name that stands for "no language" when a language is chosen by name.
    static constexpr std::string_view kNoLanguageName = "none";

    // The first language with this name, compared without regard to case. "none" always finds
    // nothing, so choosing it clears a document's language even if a file calls itself that.
    const HighlighterLanguage* FindLanguageByName(std::string_view name) const;

    int GetCount() const { return static_cast<int>(m_languages.size()); }
    const HighlighterLanguage& GetLanguage(int index) const { return *m_languages[index]; }

private:
    std::vector<std::unique_ptr<HighlighterLanguage>> m_languages;
};

// Loads the registry from the "syntax" folder of the data folder, once at start-up.
LanguageRegistry LoadSyntaxLanguages(const std::string& dataFolder, PrefsManager* prefs = nullptr);
