/*
 * Turns a family name into a face file through fontconfig. Both lookups build the same kind of
 * pattern: the name (Courier and Tahoma swapped for generic names), then a generic family as
 * second choice, the pixel size, regular weight and roman slant, followed by config and default
 * substitution. FindFontFile keeps fontconfig's single best match and tells whether it is the face
 * asked for. FindFontForCodePoint walks the whole ranked list for the first face whose character
 * set holds the code point. Result strings are copied into FontMatch before the pattern or set
 * that owns them is destroyed.
 */
#include "platform/FontLookup.h"

#include "core/StringHelpers.h"

#include <fontconfig/fontconfig.h>

#include <array>
#include <memory>

namespace {

struct PatternDeleter {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;

// The editor's historical default names stand for the system's generic faces.
std::string_view GenericAliasFor(std::string_view family) {
    // Compared without case, so "courier" maps too; every other name passes through unchanged.
    if (EqualsNoCase(family, "Courier"))
        return "monospace";
    if (EqualsNoCase(family, "Tahoma"))
        return "sans-serif";
    return family;
}

bool IsGenericName(std::string_view family) {
    // Fontconfig resolves these names to some real family, so the chosen face never bears them; a
    // request for one counts as found whatever face comes back.
    constexpr std::array<std::string_view, 6> kGeneric = {"monospace", "sans-serif", "serif",
                                                          "sans",      "mono",       "system-ui"};
    for (const std::string_view generic : kGeneric) {
        if (EqualsNoCase(family, generic))
            return true;
    }
    return false;
}

} // namespace

std::optional<FontMatch> FindFontForCodePoint(std::string_view family, char32_t codePoint,
                                              int pixelSize) {
    const std::string lookup(GenericAliasFor(family));
    PatternPtr pattern(FcPatternCreate());
    if (!pattern)
        return std::nullopt;
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(lookup.c_str()));
    // Second choice in the ranking, after the requested family.
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>("monospace"));
    FcPatternAddDouble(pattern.get(), FC_PIXEL_SIZE, pixelSize);
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    // With trim off the list keeps every face, even those adding no coverage beyond faces ranked
    // above them; the loop below makes its own coverage test.
    FcFontSet* sorted = FcFontSort(nullptr, pattern.get(), FcFalse, nullptr, &result);
    if (sorted == nullptr)
        return std::nullopt;
    const std::unique_ptr<FcFontSet, void (*)(FcFontSet*)> set(sorted, FcFontSetDestroy);
    for (int i = 0; i < set->nfont; ++i) {
        FcPattern* font = set->fonts[i];
        FcCharSet* charset = nullptr;
        FcChar8* file = nullptr;
        if (FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) != FcResultMatch ||
            !FcCharSetHasChar(charset, static_cast<FcChar32>(codePoint)) ||
            FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file)
            continue;
        FontMatch found;
        found.file = reinterpret_cast<const char*>(file);
        // A pattern without an index leaves the default 0, the first face in the file.
        FcPatternGetInteger(font, FC_INDEX, 0, &found.index);
        FcChar8* name = nullptr;
        if (FcPatternGetString(font, FC_FAMILY, 0, &name) == FcResultMatch && name)
            found.family = reinterpret_cast<const char*>(name);
        return found;
    }
    return std::nullopt;
}

std::optional<FontMatch> FindFontFile(std::string_view family, int pixelSize, bool fixedPitch) {
    const std::string lookup(GenericAliasFor(family));
    PatternPtr pattern(FcPatternCreate());
    if (!pattern)
        return std::nullopt;
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(lookup.c_str()));
    // A face that is not installed falls back to the generic face of its kind, not to whatever
    // fontconfig would rank next.
    const char* generic = fixedPitch ? "monospace" : "sans-serif";
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(generic));
    FcPatternAddDouble(pattern.get(), FC_PIXEL_SIZE, pixelSize);
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ROMAN);
    if (fixedPitch)
        FcPatternAddInteger(pattern.get(), FC_SPACING, FC_MONO);
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    const PatternPtr match(FcFontMatch(nullptr, pattern.get(), &result));
    if (!match)
        return std::nullopt;

    FcChar8* file = nullptr;
    if (FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch || !file)
        return std::nullopt;
    FontMatch found;
    found.file = reinterpret_cast<const char*>(file);
    FcPatternGetInteger(match.get(), FC_INDEX, 0, &found.index);
    // For example "Courier" became "monospace", which is generic, so this starts true; any other
    // name starts false and becomes found only if one of the family names below equals it.
    found.requestedFound = IsGenericName(lookup);
    // A face may carry its family name in several languages; any of them counts as found.
    FcChar8* name = nullptr;
    // Reads family values by index until fontconfig has no more; the first one is the name
    // reported.
    for (int i = 0; FcPatternGetString(match.get(), FC_FAMILY, i, &name) == FcResultMatch; ++i) {
        const std::string_view chosen = reinterpret_cast<const char*>(name);
        if (i == 0)
            found.family = chosen;
        if (EqualsNoCase(chosen, lookup))
            found.requestedFound = true;
    }
    return found;
}
