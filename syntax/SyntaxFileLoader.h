#pragma once

#include "core/PrefsManager.h"
#include "syntax/HighlighterLanguage.h"

#include <memory>
#include <string>
#include <string_view>

class TextReader;

// Reads one syntax file into a HighlighterLanguage. Every problem is shown with the file name and
// line number, the offending line, pattern or keyword is left out, and the rest of the file still
// counts, so a mistake in one file never costs the user the other languages.
class SyntaxFileLoader {
public:
    // Per-language setting lines are handed to prefs, which keeps them beside the settings file's
    // own per-language values. Without a store they are only checked against the settings'
    // defaults. Either way they are also kept in the language, for the settings view.

    // Loads the file at path; nothing (after a message) when it cannot be read.
    static std::unique_ptr<HighlighterLanguage> LoadFile(const std::string& path,
                                                         PrefsManager* prefs = nullptr);

    // Loads a syntax file held in memory; name stands for the file in messages.
    static std::unique_ptr<HighlighterLanguage>
    LoadText(std::string_view name, std::string_view text, PrefsManager* prefs = nullptr);

private:
    SyntaxFileLoader(TextReader& reader, HighlighterLanguage& language, PrefsManager* prefs);

    void Run();
    void HandleLine(std::string_view key);
    void ReadKeywordBlock();
    void ReadFilenamePattern();
    void ReadMarker(TokenKind kind);
    void ReadPreference(std::string_view key);
    PrefsSetResult StorePreference(std::string_view key, std::string_view value);
    void ReportLine(int lineNumber) const;

    TextReader& m_reader;
    HighlighterLanguage& m_language;
    PrefsManager* m_prefs;
};
