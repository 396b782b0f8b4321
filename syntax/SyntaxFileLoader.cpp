#include "syntax/SyntaxFileLoader.h"

#include "core/ErrorReport.h"
#include "core/PrefsManager.h"
#include "core/StringHelpers.h"
#include "core/TextFileReader.h"
#include "core/TextStringReader.h"

namespace {

// Longest "setting.language" key a syntax file may give.
constexpr size_t kMaxJoinedKeyLength = 255;

// A key and its value may be separated by blanks, by "=", or by both.
constexpr std::string_view kSeparators = " \t=";

std::string WithoutBackslashes(std::string_view text) {
    std::string result;
    for (const char c : text) {
        if (c != '\\')
            result += c;
    }
    return result;
}

} // namespace

SyntaxFileLoader::SyntaxFileLoader(TextReader& reader, HighlighterLanguage& language,
                                   PrefsManager* prefs)
    : m_reader(reader), m_language(language), m_prefs(prefs) {
    m_reader.SetSeparators(kSeparators);
}

std::unique_ptr<HighlighterLanguage> SyntaxFileLoader::LoadFile(const std::string& path,
                                                                PrefsManager* prefs) {
    TextFileReader reader(path);
    if (!reader.IsOpen()) {
        WarningCheck(false, "Couldn't open syntax file '%s' for reading", path.c_str());
        return nullptr;
    }
    auto language = std::make_unique<HighlighterLanguage>();
    SyntaxFileLoader(reader, *language, prefs).Run();
    return language;
}

std::unique_ptr<HighlighterLanguage>
SyntaxFileLoader::LoadText(std::string_view name, std::string_view text, PrefsManager* prefs) {
    TextStringReader reader(text, name);
    auto language = std::make_unique<HighlighterLanguage>();
    SyntaxFileLoader(reader, *language, prefs).Run();
    return language;
}

void SyntaxFileLoader::ReportLine(int lineNumber) const {
    WarningCheck(false, "Syntax file '%s' contains an error on line %d",
                 m_reader.FileName().c_str(), lineNumber);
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
    const std::string joinedKey = std::string(key) + "." + m_language.GetName();
    if (value.empty() || joinedKey.size() > kMaxJoinedKeyLength ||
        StorePreference(key, value) != PrefsSetResult::Accepted) {
        // A value that had to be clamped is kept clamped by the store, but still shown: the
        // user wrote something the setting cannot hold.
        ReportLine(m_reader.LineNumber());
        return;
    }
    m_language.SetPreference(joinedKey, value);
}

PrefsSetResult SyntaxFileLoader::StorePreference(std::string_view key, std::string_view value) {
    if (m_prefs != nullptr)
        return m_prefs->SetLanguageFileValue(key, m_language.GetName(), value);
    // Without a store the value is only checked, against a store holding the defaults.
    static const PrefsManager defaults;
    const std::unique_ptr<PrefsItem> item =
        defaults.CreateItemLike(std::string(key) + "." + m_language.GetName());
    if (!item)
        return PrefsSetResult::Unknown;
    return item->FromString(value) ? PrefsSetResult::Accepted : PrefsSetResult::Clamped;
}
