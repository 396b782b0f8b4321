#include "document/EditSettings.h"

#include "document/Document.h"
#include "document/DocumentEnvironment.h"

#include <string_view>

namespace {

int ReadSetting(const Document& document, std::string_view name, int fallback) {
    return GetDocumentEnvironment().GetIntSetting(name, document.GetLanguage(), fallback);
}

} // namespace

int EditSettings::TabSize(const Document& document) {
    // A tab size below 1 would make every tab stop the same column and divide by zero.
    const int tabSize = ReadSetting(document, "TabSize", 4);
    return tabSize < 1 ? 1 : tabSize;
}

EditSettings EditSettings::For(const Document& document) {
    EditSettings settings;
    settings.tabSize = TabSize(document);
    settings.tabsAsSpaces = ReadSetting(document, "TabsAsSpaces", 1) != 0;
    settings.trimTrailingSpace = ReadSetting(document, "TrimTrailingSpace", 1) != 0;
    return settings;
}
