/*
 * Produces printed pages as a PDF document with cairo, which is loaded at the first Open, and
 * streams the bytes to the caller's sink as cairo writes them. Open loads cairo, finds the face
 * through fontconfig, and creates a PDF surface whose output passes through WriteToSink into the
 * State. It then sets up the drawing context and measures the face. DrawText and EndPage draw on
 * the open document, Close finishes it and reports any cairo or sink failure, and Abandon drops
 * it. The deleters and every drawing call go through g_cairo, so they all depend on an Open that
 * loaded cairo.
 */
#include "platform/PrintCanvas.h"

#include "core/Charset.h"
#include "platform/FontLookup.h"
#include "platform/SharedLibrary.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

namespace {

// cairo's functions, from libcairo.so.2 loaded at the first print job: the editor does not load
// cairo and its own libraries at every start for a feature most sessions never use.
struct CairoApi {
    // Each pointer has the exact type of the cairo function it names, so calls through it are
    // checked against cairo's own declarations. Bind fills each one in LoadCairo.
    decltype(&::cairo_surface_destroy) surface_destroy = nullptr;
    decltype(&::cairo_destroy) destroy = nullptr;
    decltype(&::cairo_font_face_destroy) font_face_destroy = nullptr;
    decltype(&::cairo_pdf_surface_create_for_stream) pdf_surface_create_for_stream = nullptr;
    decltype(&::cairo_surface_status) surface_status = nullptr;
    decltype(&::cairo_status_to_string) status_to_string = nullptr;
    decltype(&::cairo_pdf_surface_set_metadata) pdf_surface_set_metadata = nullptr;
    decltype(&::cairo_create) create = nullptr;
    decltype(&::cairo_ft_font_face_create_for_pattern) ft_font_face_create_for_pattern = nullptr;
    decltype(&::cairo_set_font_face) set_font_face = nullptr;
    decltype(&::cairo_set_font_size) set_font_size = nullptr;
    decltype(&::cairo_set_source_rgb) set_source_rgb = nullptr;
    decltype(&::cairo_status) status = nullptr;
    decltype(&::cairo_font_extents) font_extents = nullptr;
    decltype(&::cairo_text_extents) text_extents = nullptr;
    decltype(&::cairo_move_to) move_to = nullptr;
    decltype(&::cairo_show_text) show_text = nullptr;
    decltype(&::cairo_show_page) show_page = nullptr;
    decltype(&::cairo_surface_finish) surface_finish = nullptr;
};

// Set by the first Open that loads the library; every other use follows an Open.
const CairoApi* g_cairo = nullptr;

// Null, with the reason, when the library or one of its functions is missing.
const CairoApi* LoadCairo(std::string& error) {
    // All three statics are set up once per process. The library is opened and bound only on the
    // first call, and a failure is reported again on each later call without being retried.
    static SharedLibrary library("libcairo.so.2");
    static const CairoApi loaded = [] {
        CairoApi api;
        library.Bind(api.surface_destroy, "cairo_surface_destroy");
        library.Bind(api.destroy, "cairo_destroy");
        library.Bind(api.font_face_destroy, "cairo_font_face_destroy");
        library.Bind(api.pdf_surface_create_for_stream, "cairo_pdf_surface_create_for_stream");
        library.Bind(api.surface_status, "cairo_surface_status");
        library.Bind(api.status_to_string, "cairo_status_to_string");
        library.Bind(api.pdf_surface_set_metadata, "cairo_pdf_surface_set_metadata");
        library.Bind(api.create, "cairo_create");
        library.Bind(api.ft_font_face_create_for_pattern, "cairo_ft_font_face_create_for_pattern");
        library.Bind(api.set_font_face, "cairo_set_font_face");
        library.Bind(api.set_font_size, "cairo_set_font_size");
        library.Bind(api.set_source_rgb, "cairo_set_source_rgb");
        library.Bind(api.status, "cairo_status");
        library.Bind(api.font_extents, "cairo_font_extents");
        library.Bind(api.text_extents, "cairo_text_extents");
        library.Bind(api.move_to, "cairo_move_to");
        library.Bind(api.show_text, "cairo_show_text");
        library.Bind(api.show_page, "cairo_show_page");
        library.Bind(api.surface_finish, "cairo_surface_finish");
        return api;
    }();
    // A nonempty Error() after the binds makes the whole table unusable, so a partly bound library
    // is never handed out.
    static const bool complete = library.IsOpen() && library.Error().empty();
    if (!complete)
        error = "cairo, which draws the printed pages, could not be loaded (" + library.Error() +
                "; Debian's package libcairo2 provides it)";
    return complete ? &loaded : nullptr;
}

// These deleters call through g_cairo, so they may only run after a successful LoadCairo. Open
// creates cairo objects only after that check.
struct SurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { g_cairo->surface_destroy(surface); }
};
struct ContextDeleter {
    void operator()(cairo_t* context) const { g_cairo->destroy(context); }
};
struct FaceDeleter {
    void operator()(cairo_font_face_t* face) const { g_cairo->font_face_destroy(face); }
};
struct PatternDeleter {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};

// The UTF-8 that draws a row: the character table's glyph for every byte, '?' for controls.
std::string DrawableUtf8(std::string_view bytes) {
    std::string utf8;
    utf8.reserve(bytes.size() + bytes.size() / 4);
    for (const char c : bytes) {
        const char32_t codePoint = ByteToCodePoint(static_cast<unsigned char>(c));
        const bool control = codePoint < 0x20 || (codePoint >= 0x7F && codePoint < 0xA0);
        AppendUtf8(utf8, control ? U'?' : codePoint);
    }
    return utf8;
}

} // namespace

// A4 is 210 x 297 mm; at 72 points per 25.4 mm that gives 595.28 x 841.89 points.
PaperSize A4Paper() {
    return {"A4", 595.28, 841.89};
}

// The State lives behind a unique_ptr so that its address stays fixed, because cairo keeps
// state.get() as WriteToSink's closure. Members are destroyed in reverse order, so the sink
// outlives the surface that writes into it.
struct PrintCanvas::State {
    Sink sink;
    // Once set, this flag stays set: every later write fails without calling the sink again.
    bool sinkFailed = false;
    std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface;
    std::unique_ptr<cairo_t, ContextDeleter> context;
    std::unique_ptr<cairo_font_face_t, FaceDeleter> face;
};

PrintCanvas::PrintCanvas() = default;

// Releases the cairo objects of a document that was never closed.
PrintCanvas::~PrintCanvas() {
    Abandon();
}

namespace {

// Returning CAIRO_STATUS_WRITE_ERROR makes cairo record the failure in the surface's status, which
// Close reads. Close also reads sinkFailed, so it can give the sink's failure its own message.
cairo_status_t WriteToSink(void* closure, const unsigned char* data, unsigned int length) {
    auto* state = static_cast<PrintCanvas::State*>(closure);
    if (state->sinkFailed ||
        !state->sink(std::string_view(reinterpret_cast<const char*>(data), length))) {
        state->sinkFailed = true;
        return CAIRO_STATUS_WRITE_ERROR;
    }
    return CAIRO_STATUS_SUCCESS;
}

} // namespace

// Starts by abandoning any open document, so a second Open replaces the first. On any failure
// after the State is made, the local unique_ptr destroys it and m_state stays null, so IsOpen
// stays false.
bool PrintCanvas::Open(Sink sink, const PaperSize& paper, std::string_view title,
                       std::string_view faceName, double pointSize) {
    Abandon();
    m_error.clear();
    g_cairo = LoadCairo(m_error);
    if (!g_cairo)
        return false;
    const std::optional<FontMatch> match = FindFontFile(faceName, 8, true);
    if (!match) {
        m_error = "no fixed-pitch font found";
        return false;
    }
    // The pattern names the exact file and face index that were found, so cairo uses that face
    // rather than matching the name again.
    std::unique_ptr<FcPattern, PatternDeleter> pattern(FcPatternCreate());
    FcPatternAddString(pattern.get(), FC_FILE,
                       reinterpret_cast<const FcChar8*>(match->file.c_str()));
    FcPatternAddInteger(pattern.get(), FC_INDEX, match->index);

    auto state = std::make_unique<State>();
    state->sink = std::move(sink);
    state->surface.reset(g_cairo->pdf_surface_create_for_stream(WriteToSink, state.get(),
                                                                paper.width, paper.height));
    // cairo reports a failed creation through the surface's status rather than through a null
    // pointer, so the status is checked here.
    if (g_cairo->surface_status(state->surface.get()) != CAIRO_STATUS_SUCCESS) {
        m_error = std::string("cannot start the pages: ") +
                  g_cairo->status_to_string(g_cairo->surface_status(state->surface.get()));
        return false;
    }
    const std::string titleText(title);
    // The title is converted to UTF-8 for the document properties.
    g_cairo->pdf_surface_set_metadata(state->surface.get(), CAIRO_PDF_METADATA_TITLE,
                                      AnyTextToUtf8(titleText).c_str());
    g_cairo->pdf_surface_set_metadata(state->surface.get(), CAIRO_PDF_METADATA_CREATOR, "Scrivlet");
    state->context.reset(g_cairo->create(state->surface.get()));
    state->face.reset(g_cairo->ft_font_face_create_for_pattern(pattern.get()));
    cairo_t* context = state->context.get();
    g_cairo->set_font_face(context, state->face.get());
    g_cairo->set_font_size(context, pointSize);
    g_cairo->set_source_rgb(context, 0, 0, 0);
    // cairo errors stick to the context, so this one check covers create, the face and the size.
    if (g_cairo->status(context) != CAIRO_STATUS_SUCCESS) {
        m_error =
            std::string("cannot draw: ") + g_cairo->status_to_string(g_cairo->status(context));
        return false;
    }
    // The character width is the advance of "M", which in a fixed-pitch face is every one-cell
    // glyph's advance. For example, an ascent of 8.5 and a descent of 2.5 give a line height of
    // 11.
    cairo_font_extents_t font{};
    g_cairo->font_extents(context, &font);
    cairo_text_extents_t letter{};
    g_cairo->text_extents(context, "M", &letter);
    m_charWidth = letter.x_advance;
    m_lineHeight = font.ascent + font.descent;
    m_ascent = font.ascent;
    // m_state is set only after every step has succeeded.
    m_state = std::move(state);
    return true;
}

bool PrintCanvas::IsOpen() const {
    return m_state != nullptr;
}

void PrintCanvas::DrawText(double x, double top, std::string_view bytes, TextEncoding encoding) {
    if (!m_state || bytes.empty())
        return;
    cairo_t* context = m_state->context.get();
    if (encoding == TextEncoding::EightBit) {
        // cairo places text by its baseline, so the baseline sits one ascent below the top of the
        // line.
        g_cairo->move_to(context, x, top + m_ascent);
        g_cairo->show_text(context, DrawableUtf8(bytes).c_str());
        return;
    }
    // Runs of one-cell characters go in one piece; a wide character is placed in its own two
    // cells, so that the columns after it stay on the grid whatever its glyph's advance.
    std::string run;
    // For example, take "ab", then a wide character W, then "c". "ab" is drawn at column 0, W at
    // column 2, and "c" at x + 4 * m_charWidth, whatever advance W's glyph has.
    int runColumn = 0;
    int column = 0;
    const auto flush = [&] {
        if (run.empty())
            return;
        g_cairo->move_to(context, x + runColumn * m_charWidth, top + m_ascent);
        g_cairo->show_text(context, run.c_str());
        run.clear();
    };
    const int size = static_cast<int>(bytes.size());
    for (int at = 0; at < size;) {
        const TextCharacter character = CharacterAt(bytes, at, encoding);
        at += character.length;
        const char32_t codePoint = character.codePoint;
        const bool control = codePoint < 0x20 || (codePoint >= 0x7F && codePoint < 0xA0);
        if (character.cells > 1) {
            flush();
            runColumn = column;
        }
        if (run.empty())
            runColumn = column;
        // A byte that is not valid UTF-8 and a control character both print as '?'.
        AppendUtf8(run, !character.valid || control ? U'?' : codePoint);
        column += character.cells;
        if (character.cells > 1)
            flush();
    }
    // Draws whatever run of one-cell characters is still pending at the end of the row.
    flush();
}

void PrintCanvas::EndPage() {
    // cairo emits the current page and starts a blank one.
    if (m_state)
        g_cairo->show_page(m_state->context.get());
}

bool PrintCanvas::Close() {
    if (!m_state)
        return false;
    // The context's status is read first because the context is released next. The surface's
    // status is used only when the context had no error.
    cairo_status_t status = g_cairo->status(m_state->context.get());
    m_state->context.reset();
    // Finishing the surface writes the rest of the document through WriteToSink.
    g_cairo->surface_finish(m_state->surface.get());
    if (status == CAIRO_STATUS_SUCCESS)
        status = g_cairo->surface_status(m_state->surface.get());
    const bool sinkFailed = m_state->sinkFailed;
    // The State is released whatever the outcome, so after Close the canvas is not open, whether
    // it succeeded or not.
    m_state.reset();
    // A sink failure is checked before cairo's status, so it gets its own message.
    if (sinkFailed) {
        m_error = "cannot write the pages";
        return false;
    }
    if (status != CAIRO_STATUS_SUCCESS) {
        m_error = std::string("cannot write the pages: ") + g_cairo->status_to_string(status);
        return false;
    }
    return true;
}

void PrintCanvas::Abandon() {
    if (!m_state)
        return;
    // The context is released before the surface is finished, just as in Close. No status is read
    // and m_error keeps its value.
    m_state->context.reset();
    g_cairo->surface_finish(m_state->surface.get());
    m_state.reset();
}
