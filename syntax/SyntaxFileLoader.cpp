#include "syntax/SyntaxFileLoader.h"

#include "core/ErrorReport.h"
#include "core/StringHelpers.h"

namespace {

// Longest "setting.language" key a syntax file may give.
constexpr size_t kMaxJoinedKeyLength = 255;

std::string WithoutBackslashes(std::string_view text) {
    std::string result;
    for (const char c : text) {
        if (c != '\\')
            result += c;
    }
    return result;
}

// Until the settings store is asked, a per-language line must name one of the settings that are
// looked up per language (all integers) and give a whole number.
bool IsPerLanguageSetting(std::string_view name, std::string_view value) {
    static constexpr std::string_view kNames[] = {"TabSize",
                                                  "TabsAsSpaces",
                                                  "TrimTrailingSpace",
                                                  "DisplayTabs",
                                                  "DisplayTrailingSpace",
                                                  "ConvertTabsToSpacesOnSave",
                                                  "RemoveTrailingSpaceOnSave"};
    bool known = false;
    for (const std::string_view knownName : kNames)
        known = known || EqualsNoCase(name, knownName);
    if (!known)
        return false;
    size_t digits = (value.front() == '-' || value.front() == '+') ? 1 : 0;
    if (digits == value.size())
        return false;
    for (; digits < value.size(); ++digits) {
        if (value[digits] < '0' || value[digits] > '9')
            return false;
    }
    return true;
}

} // namespace

SyntaxFileLoader::SyntaxFileLoader(std::string_view name, SyntaxFileReader& reader,
                                   HighlighterLanguage& language, const PreferenceCheck& check)
    : m_name(name), m_reader(reader), m_language(language), m_check(check) {}

std::unique_ptr<HighlighterLanguage> SyntaxFileLoader::LoadFile(const std::string& path,
                                                                const PreferenceCheck& check) {
    std::optional<SyntaxFileReader> reader = SyntaxFileReader::Open(path);
    if (!reader) {
        WarningCheck(false, "Couldn't open syntax file '%s' for reading", path.c_str());
        return nullptr;
    }
    auto language = std::make_unique<HighlighterLanguage>();
    SyntaxFileLoader(path, *reader, *language, check).Run();
    return language;
}

std::unique_ptr<HighlighterLanguage>
SyntaxFileLoader::LoadText(std::string_view name, std::string text, const PreferenceCheck& check) {
    SyntaxFileReader reader(std::move(text));
    auto language = std::make_unique<HighlighterLanguage>();
    SyntaxFileLoader(name, reader, *language, check).Run();
    return language;
}

void SyntaxFileLoader::ReportLine(int lineNumber) const {
    WarningCheck(false, "Syntax file '%s' contains an error on line %d", m_name.c_str(),
                 lineNumber);
}

void SyntaxFileLoader::Run() {
    while (m_reader.ReadLine()) {
        // A NUL byte cannot be part of a marker, keyword or value; such a line is not text.
        if (m_reader.Line().find('\0') != std::string_view::npos) {
            ReportLine(m_reader.LineNumber());
            continue;
        }
        if (const std::optional<std::string_view> key = m_reader.GetNextToken())
            HandleLine(*key);
    }
}

void SyntaxFileLoader::HandleLine(std::string_view key) {
    if (EqualsNoCase(key, "FilenamePattern")) {
        ReadFilenamePattern();
    } else if (EqualsNoCase(key, "keywords")) {
        ReadKeywordBlock();
    } else if (EqualsNoCase(key, "LanguageName")) {
        if (const std::optional<std::string_view> name = m_reader.GetNextToken())
            m_language.SetName(*name);
        else
            ReportLine(m_reader.LineNumber());
    } else if (EqualsNoCase(key, "LineComment")) {
        ReadMarker(TokenKind::LineComment);
    } else if (EqualsNoCase(key, "BlockCommentStart")) {
        ReadMarker(TokenKind::BlockCommentStart);
    } else if (EqualsNoCase(key, "BlockCommentEnd")) {
        ReadMarker(TokenKind::BlockCommentEnd);
    } else if (EqualsNoCase(key, "MultilineString")) {
        ReadMarker(TokenKind::MultilineString);
    } else {
        ReadPreference(key);
    }
}

void SyntaxFileLoader::ReadFilenamePattern() {
    const std::optional<std::string_view> pattern = m_reader.GetNextToken();
    if (!pattern) {
        ReportLine(m_reader.LineNumber());
        return;
    }
    std::optional<FilenamePattern> compiled = FilenamePattern::Compile(*pattern);
    if (!compiled) {
        WarningCheck(false, "PCRE couldn't compile the regular expression '%s'",
                     FilenamePattern::Translate(*pattern).c_str());
        return;
    }
    m_language.AddFilenamePattern(std::move(*compiled));
}

void SyntaxFileLoader::ReadMarker(TokenKind kind) {
    const std::optional<std::string_view> token = m_reader.GetNextToken();
    // The multi-line delimiter is written with backslashes before its quotes; a delimiter that is
    // nothing but backslashes would be empty and match everywhere, so it counts as missing.
    const std::string text = !token                               ? std::string()
                             : kind == TokenKind::MultilineString ? WithoutBackslashes(*token)
                                                                  : std::string(*token);
    if (text.empty()) {
        ReportLine(m_reader.LineNumber());
        return;
    }
    m_language.SetMarker(kind, text);
}

void SyntaxFileLoader::ReadKeywordBlock() {
    const int blockLine = m_reader.LineNumber();
    while (m_reader.ReadLine()) {
        const std::optional<std::string_view> keyword = m_reader.GetNextToken();
        if (!keyword || m_reader.Line().find('\0') != std::string_view::npos) {
            ReportLine(m_reader.LineNumber());
            continue;
        }
        if (EqualsNoCase(*keyword, "EndMarker"))
            return;
        m_language.AddKeyword(*keyword);
    }
    // The keywords read so far stay, but a block that runs off the end of the file usually means
    // a misspelt end line that swallowed the definitions after it.
    ReportLine(blockLine);
}

void SyntaxFileLoader::ReadPreference(std::string_view key) {
    std::string_view value = m_reader.Rest();
    while (!value.empty() &&
           (value.front() == ' ' || value.front() == '\t' || value.front() == '='))
        value.remove_prefix(1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t'))
        value.remove_suffix(1);
    std::string joinedKey = std::string(key) + "." + m_language.GetName();
    const bool accepted = !value.empty() && joinedKey.size() <= kMaxJoinedKeyLength &&
                          (m_check ? m_check(key, value) : IsPerLanguageSetting(key, value));
    if (!accepted) {
        ReportLine(m_reader.LineNumber());
        return;
    }
    m_language.SetPreference(joinedKey, value);
}
