#include "platform/Font.h"

#include "core/Charset.h"
#include "core/ErrorReport.h"
#include "platform/FontLookup.h"
#include "platform/PixelRows.h"
#include "platform/Surface.h"
#include "platform/TextRunCache.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <array>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Point sizes are set at 96 dots per inch, rounded as the classic multiply-divide does.
int PixelSizeForPoints(int points) {
    return (points * 96 + 36) / 72;
}

std::shared_ptr<FT_LibraryRec_> SharedLibrary() {
    static std::weak_ptr<FT_LibraryRec_> shared;
    if (auto library = shared.lock())
        return library;
    FT_Library raw = nullptr;
    if (FT_Init_FreeType(&raw) != 0)
        return nullptr;
    std::shared_ptr<FT_LibraryRec_> library(raw, [](FT_Library l) { FT_Done_FreeType(l); });
    shared = library;
    return library;
}

struct Glyph {
    bool loaded = false;
    bool found = false; // some face has the character
    int left = 0;       // from the pen position to the bitmap's first column
    int top = 0;        // from the baseline up to the bitmap's first row
    int width = 0;
    int height = 0;
    int advance = 0;
    std::vector<uint8_t> coverage; // width x height, 0..255
};

// Blends a glyph's coverage into the surface with its bitmap's top-left corner at (left, top),
// inside the drawable area and the columns [clipLeft, clipRight).
void Blit(Surface& surface, const Glyph& glyph, int left, int top, uint32_t colour, int clipLeft,
          int clipRight) {
    const ClipRect& area = surface.DrawableArea();
    const int x0 = std::max({left, area.x, clipLeft});
    const int x1 = std::min({left + glyph.width, area.x + area.width, clipRight});
    const int y0 = std::max(top, area.y);
    const int y1 = std::min(top + glyph.height, area.y + area.height);
    if (x0 >= x1)
        return;
    for (int row = y0; row < y1; ++row)
        BlendPixels(surface.Row(row) + x0,
                    glyph.coverage.data() + static_cast<size_t>(row - top) * glyph.width +
                        (x0 - left),
                    static_cast<size_t>(x1 - x0), colour);
}

// Blends a run's strip into the surface with the pen starting at x and the cell's top at y.
void BlitStrip(Surface& surface, const TextRunStrip& strip, int x, int y, uint32_t colour) {
    const ClipRect& area = surface.DrawableArea();
    const int left = x + strip.left;
    const int top = y + strip.top;
    const int x0 = std::max(left, area.x);
    // The padding columns are blended too where the clip allows: they leave the pixels as they
    // are and spare the blend a ragged end.
    const int x1 = std::min(left + strip.stride, area.x + area.width);
    const int y0 = std::max(top, area.y);
    const int y1 = std::min(top + strip.height, area.y + area.height);
    if (x0 >= x1 || y0 >= y1)
        return;
    for (int row = y0; row < y1; ++row)
        BlendPixels(surface.Row(row) + x0,
                    strip.coverage.data() + static_cast<size_t>(row - top) * strip.stride +
                        (x0 - left),
                    static_cast<size_t>(x1 - x0), colour);
    const int right = std::min(left + strip.width, x1);
    for (const TextRunStrip::Overlap& overlap : strip.overlaps) {
        const int px = left + overlap.column;
        const int py = top + overlap.row;
        if (px < x0 || px >= right || py < y0 || py >= y1)
            continue;
        uint32_t& pixel = surface.Row(py)[px];
        for (size_t i = 0; i < overlap.count; ++i)
            pixel = BlendPixel(pixel, colour, strip.overlapCoverage[overlap.first + i]);
    }
}

} // namespace

struct Font::Face {
    std::shared_ptr<FT_LibraryRec_> library; // outlives the faces
    FT_Face face = nullptr;
    int pixelSize = 0;
    std::string family;
    std::array<Glyph, 256> glyphs;
    // Characters beyond the 8-bit table, from this face or a fallback face, made as they are
    // first drawn and kept for the life of the font.
    std::unordered_map<char32_t, Glyph> characters;
    // Fallback faces opened so far, by file and index; they are asked before fontconfig is.
    std::unordered_map<std::string, FT_Face> fallbacks;
    TextRunCache runs;
    std::vector<PlacedGlyph> placed; // reused while a strip is made
    // Tells this face from every other made before or after it (KeptRun).
    uint64_t serial = 0;

    ~Face() {
        for (auto& [name, fallback] : fallbacks) {
            if (fallback)
                FT_Done_Face(fallback);
        }
        if (face)
            FT_Done_Face(face);
    }

    const Glyph& Get(unsigned char byte) {
        Glyph& glyph = glyphs[byte];
        if (!glyph.loaded)
            Load(byte, glyph);
        return glyph;
    }

    // The strip of a run, made when first drawn; null for a run too long to keep. A positive
    // fixedAdvance is the pen's step for every glyph (a fixed-pitch face).
    const TextRunStrip* Strip(std::string_view run, int ascent, int fixedAdvance) {
        if (run.size() > TextRunCache::kMaxRunLength)
            return nullptr;
        if (const TextRunStrip* strip = runs.Find(run))
            return strip;
        placed.clear();
        int pen = 0;
        for (const char byte : run) {
            const Glyph& glyph = Get(static_cast<unsigned char>(byte));
            placed.push_back({glyph.coverage.data(), pen + glyph.left, ascent - glyph.top,
                              glyph.width, glyph.height});
            pen += fixedAdvance > 0 ? fixedAdvance : glyph.advance;
        }
        return &runs.Add(run, TextRunStrip::Make(placed, pen));
    }

    const Glyph& GetCharacter(char32_t codePoint) {
        Glyph& glyph = characters[codePoint];
        if (glyph.loaded)
            return glyph;
        glyph.loaded = true;
        FT_Face source = FaceFor(codePoint);
        if (source != nullptr)
            Render(source, FT_Get_Char_Index(source, codePoint), glyph);
        return glyph;
    }

    // The main face when it has the character, else the first fallback that has it.
    FT_Face FaceFor(char32_t codePoint) {
        if (FT_Get_Char_Index(face, codePoint) != 0)
            return face;
        for (const auto& [name, fallback] : fallbacks) {
            if (fallback && FT_Get_Char_Index(fallback, codePoint) != 0)
                return fallback;
        }
        const std::optional<FontMatch> match = FindFontForCodePoint(family, codePoint, pixelSize);
        if (!match)
            return nullptr;
        const std::string key = match->file + "#" + std::to_string(match->index);
        if (fallbacks.count(key) != 0)
            return fallbacks[key];
        FT_Face opened = nullptr;
        if (FT_New_Face(library.get(), match->file.c_str(), match->index, &opened) != 0)
            opened = nullptr;
        else if (FT_Set_Pixel_Sizes(opened, 0, static_cast<FT_UInt>(pixelSize)) != 0 &&
                 opened->num_fixed_sizes > 0)
            FT_Select_Size(opened, 0);
        // A face that cannot be opened is remembered too, so it is not tried again.
        fallbacks[key] = opened;
        return opened != nullptr && FT_Get_Char_Index(opened, codePoint) != 0 ? opened : nullptr;
    }

    void Load(unsigned char byte, Glyph& glyph) {
        glyph.loaded = true;
        Render(face, FT_Get_Char_Index(face, ByteToCodePoint(byte)), glyph);
    }

    static void Render(FT_Face face, FT_UInt index, Glyph& glyph) {
        glyph.found = index != 0;
        if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0 ||
            FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
            return;
        const FT_GlyphSlot slot = face->glyph;
        glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
        const FT_Bitmap& bitmap = slot->bitmap;
        if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
            return;
        glyph.left = slot->bitmap_left;
        glyph.top = slot->bitmap_top;
        glyph.width = static_cast<int>(bitmap.width);
        glyph.height = static_cast<int>(bitmap.rows);
        glyph.coverage.resize(static_cast<size_t>(glyph.width) * glyph.height);
        for (int row = 0; row < glyph.height; ++row) {
            const unsigned char* source =
                bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
            std::copy(source, source + glyph.width,
                      glyph.coverage.begin() + static_cast<ptrdiff_t>(row) * glyph.width);
        }
    }
};

Font::Font() = default;
Font::~Font() = default;

bool Font::IsValid() const {
    return m_face != nullptr;
}

bool Font::Create(std::string_view faceName, int pointSize, bool fixedPitch) {
    Load(faceName, pointSize, fixedPitch);
    return ReportLoad();
}

void Font::Load(std::string_view faceName, int pointSize, bool fixedPitch) {
    m_face.reset();
    m_requestedName = faceName;
    m_requestedFound = false;
    m_fixedPitch = false;
    m_charWidth = m_height = m_ascent = 0;
    const std::string name(faceName);
    const int pixelSize = std::max(PixelSizeForPoints(pointSize), 1);
    const std::optional<FontMatch> match = FindFontFile(name, pixelSize, fixedPitch);
    auto face = std::make_unique<Face>();
    static uint64_t faces = 0;
    face->serial = ++faces;
    face->library = SharedLibrary();
    if (!match || !face->library ||
        FT_New_Face(face->library.get(), match->file.c_str(), match->index, &face->face) != 0 ||
        FT_Set_Pixel_Sizes(face->face, 0, static_cast<FT_UInt>(pixelSize)) != 0)
        return;
    face->pixelSize = pixelSize;
    face->family = name;
    m_face = std::move(face);
    m_family = match->family;

    const FT_Size_Metrics& metrics = m_face->face->size->metrics;
    m_ascent = static_cast<int>((metrics.ascender + 63) >> 6);
    m_height = m_ascent + static_cast<int>((-metrics.descender + 63) >> 6);

    // Fixed pitch is a property of the glyphs, not of what was asked for: a proportional face
    // named as the main font is measured run by run.
    int widest = 0;
    int narrowest = 1 << 30;
    for (int byte = 32; byte < 256; ++byte) {
        const int advance = m_face->Get(static_cast<unsigned char>(byte)).advance;
        widest = std::max(widest, advance);
        narrowest = std::min(narrowest, advance);
    }
    m_fixedPitch = widest == narrowest;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(m_face->face, FT_SFNT_OS2));
    if (m_fixedPitch)
        m_charWidth = widest;
    else if (os2 && os2->xAvgCharWidth > 0)
        m_charWidth = static_cast<int>((FT_MulFix(os2->xAvgCharWidth, metrics.x_scale) + 32) >> 6);
    else
        m_charWidth = m_face->Get('x').advance;

    m_requestedFound = match->requestedFound;
}

bool Font::ReportLoad() {
    if (!m_face) {
        SeriousErrorCheck(false, "Couldn't find font '%s'", m_requestedName.c_str());
        return false;
    }
    WarningCheck(m_requestedFound, "Attempt to load font '%s' failed.\n'%s' will be used instead.",
                 m_requestedName.c_str(), m_family.c_str());
    return true;
}

int Font::Advance(unsigned char byte) {
    if (!m_face)
        return 0;
    return m_fixedPitch ? m_charWidth : m_face->Get(byte).advance;
}

int Font::RunWidth(std::string_view run) {
    if (m_fixedPitch)
        return static_cast<int>(run.size()) * m_charWidth;
    int width = 0;
    for (const char byte : run)
        width += Advance(static_cast<unsigned char>(byte));
    return width;
}

int Font::DrawRun(int x, int y, std::string_view run) {
    if (!m_face)
        return 0;
    Surface& surface = GetSurface();
    const uint32_t colour = ToPixel(surface.TextColour());
    if (const TextRunStrip* strip = m_face->Strip(run, m_ascent, m_fixedPitch ? m_charWidth : 0)) {
        BlitStrip(surface, *strip, x, y, colour);
        return strip->advance;
    }
    const int baseline = y + m_ascent;
    int pen = x;
    for (const char byte : run) {
        const Glyph& glyph = m_face->Get(static_cast<unsigned char>(byte));
        Blit(surface, glyph, pen + glyph.left, baseline - glyph.top, colour, pen + glyph.left,
             pen + glyph.left + glyph.width);
        pen += m_fixedPitch ? m_charWidth : glyph.advance;
    }
    return pen - x;
}

Font::KeptRun Font::KeepRun(std::string_view text) {
    if (!m_face || text.empty() || text.size() > TextRunCache::kMaxRunLength ||
        std::any_of(text.begin(), text.end(),
                    [](char byte) { return static_cast<unsigned char>(byte) < 32; }))
        return {};
    const TextRunStrip* strip = m_face->Strip(text, m_ascent, m_fixedPitch ? m_charWidth : 0);
    // Read after the strip is made: making it may have dropped older ones.
    return {strip, m_face->serial, m_face->runs.Drops()};
}

bool Font::IsKept(const KeptRun& kept) const {
    return kept.strip != nullptr && m_face && kept.face == m_face->serial &&
           kept.drops == m_face->runs.Drops();
}

int Font::DrawKeptRun(int x, int y, const KeptRun& kept) {
    Surface& surface = GetSurface();
    BlitStrip(surface, *kept.strip, x, y, ToPixel(surface.TextColour()));
    return kept.strip->advance;
}

bool Font::DrawCharacter(int x, int y, char32_t codePoint, int cells) {
    if (!m_face)
        return false;
    const Glyph& glyph = m_face->GetCharacter(codePoint);
    if (!glyph.found)
        return false;
    // A glyph from another face is centred in its cells and cut at their edges, so the grid
    // holds whatever that face's widths are.
    const int width = cells * m_charWidth;
    const int pen = x + (width - glyph.advance) / 2;
    Surface& surface = GetSurface();
    Blit(surface, glyph, pen + glyph.left, y + m_ascent - glyph.top, ToPixel(surface.TextColour()),
         x, x + width);
    return true;
}
