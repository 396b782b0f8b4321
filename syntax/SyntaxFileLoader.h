#pragma once

#include "syntax/HighlighterLanguage.h"
#include "syntax/SyntaxFileReader.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

// Reads one syntax file into a HighlighterLanguage. Every problem is shown with the file name and
// line number, the offending line, pattern or keyword is left out, and the rest of the file still
// counts, so a mistake in one file never costs the user the other languages.
class SyntaxFileLoader {
public:
    // Says whether a per-language line names a setting whose value can be read from the text.
    // The settings store supplies it; without one, the line must name one of the settings that
    // are looked up per language and give a whole number.
    using PreferenceCheck =
        std::function<bool(std::string_view settingName, std::string_view valueText)>;

    // Loads the file at path; nothing (after a message) when it cannot be read. name is the
    // file name shown in messages.
    static std::unique_ptr<HighlighterLanguage> LoadFile(const std::string& path,
                                                         const PreferenceCheck& check = {});

    // Loads a syntax file held in memory.
    static std::unique_ptr<HighlighterLanguage> LoadText(std::string_view name, std::string text,
                                                         const PreferenceCheck& check = {});

private:
    SyntaxFileLoader(std::string_view name, SyntaxFileReader& reader, HighlighterLanguage& language,
                     const PreferenceCheck& check);

    void Run();
    void HandleLine(std::string_view key);
    void ReadKeywordBlock();
    void ReadFilenamePattern();
    void ReadMarker(TokenKind kind);
    void ReadPreference(std::string_view key);
    void ReportLine(int lineNumber) const;

    std::string m_name;
    SyntaxFileReader& m_reader;
    HighlighterLanguage& m_language;
    const PreferenceCheck& m_check;
};
