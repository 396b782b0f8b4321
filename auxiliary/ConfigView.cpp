/*
 * Lists every setting whose key has no dot, sorted without regard to case, and follows each
 * per-language one with a row for every registered language. It lets the selected row's value be
 * edited in a box. Advance clamps and smooths the scroll, turns clicks and Enter into selection
 * and editing, and places the box. CommitEdit writes the text back through the settings store.
 * AfterChange then reports clamping, recomputes colours, saves and calls the shared change
 * handler. Rendering goes in bands, and it caches the value texts by the store's change count and
 * the font's kept runs per row.
 */
#include "auxiliary/ConfigView.h"

#include "core/Application.h"
#include "core/PrefsManager.h"
#include "core/Profiler.h"
#include "core/StringHelpers.h"
#include "gui/ClipWithin.h"
#include "gui/GuiManager.h"
#include "gui/GuiServices.h"
#include "gui/StatusBar.h"
#include "platform/Drawing.h"
#include "platform/Font.h"
#include "platform/InputManager.h"
#include "platform/TextDrawing.h"
#include "syntax/HighlighterLanguage.h"
#include "syntax/LanguageRegistry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Longer values are cut to this many bytes for display only. StartEdit puts the full text in the
// box.
constexpr size_t kMaxValueLength = 128;
// The value column starts this many pixels from the view's left edge, and the edit box starts 3
// pixels left of it.
constexpr int kValueX = 300;
constexpr int kLanguageIndent = 10;
constexpr int kRowsPerBand = 32;
// The edit box reaches this far above its row's top, and is this high.
constexpr int kBoxAbove = 2;
constexpr int kBoxHeight = 17;

// The handler is a function-level static, so setting it through any view replaces it for every
// view.
std::function<void(std::string_view)>& ChangeHandler() {
    static std::function<void(std::string_view)> handler;
    return handler;
}

std::string Shown(const PrefsItem& item) {
    std::string text = item.ToString();
    if (text.size() > kMaxValueLength)
        text.resize(kMaxValueLength);
    return text;
}

// Whether two items hold the same value: strings equal, integers equal, floats within 0.0001.
bool SameValue(const PrefsItem& a, const PrefsItem& b) {
    // Items of different types never match. Floats are compared through their texts parsed back to
    // numbers.
    if (a.Type() != b.Type())
        return false;
    switch (a.Type()) {
    case PrefsItemType::Int: {
        int x = 0, y = 0;
        return a.GetIntValue(x) && b.GetIntValue(y) && x == y;
    }
    case PrefsItemType::Float:
        return std::fabs(std::strtod(a.ToString().c_str(), nullptr) -
                         std::strtod(b.ToString().c_str(), nullptr)) < 0.0001;
    case PrefsItemType::String:
        return a.ToString() == b.ToString();
    }
    return false;
}

// For "Indent.c" this gives "Indent". A name without a dot is returned whole.
std::string_view BaseName(std::string_view name) {
    return name.substr(0, name.find('.'));
}

std::string_view LanguageOf(std::string_view name) {
    // For "Indent.c" this gives "c". A name without a dot gives an empty view.
    const size_t dot = name.find('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

// The name must start with "Gui", end with "Colour" and be longer than 6 characters, so that the
// suffix can be taken.
bool IsColourSetting(std::string_view name) {
    return StartsWithNoCase(name, "Gui") && name.size() > 6 &&
           EqualsNoCase(name.substr(name.size() - 6), "Colour");
}

// Draws a text with the pixels of DrawTextSimple, through the run the font keeps for it where
// it has one (kept now if need be).
void DrawKeptText(Font& font, int x, int y, std::string_view text, Font::KeptRun& kept) {
    // The first draw keeps a run. If the font keeps none, the text is drawn plainly every time.
    if (!font.IsKept(kept))
        kept = font.KeepRun(text);
    if (font.IsKept(kept))
        font.DrawKeptRun(x, y, kept);
    else
        DrawTextSimple(font, static_cast<float>(x), static_cast<float>(y), text);
}

long ArgumentNumber(CommandArgs arguments) {
    // A missing or non-numeric argument parses as 0, so such a scroll command moves nothing.
    const std::string text(arguments.value_or(std::string_view()));
    return std::strtol(text.c_str(), nullptr, 10);
}

} // namespace

ConfigView::ConfigView(Widget* parent, PrefsManager& prefs, const LanguageRegistry* languages)
    : Widget("SettingsView", parent, 200), m_prefs(prefs), m_scrollBar(this),
      m_box("EditBox", this) {
    // One step of the scroll bar moves 30 rows.
    m_scrollBar.SetStep(30 * RowHeight());
    std::vector<std::string> names;
    const PrefsManager::ItemTable& items = prefs.Items();
    // Only keys without a dot become rows of their own. Language-specific items appear only as
    // rows under their global setting.
    for (int slot = 0; slot < items.Size(); ++slot)
        if (items.IsUsed(slot) && items.KeyAt(slot).find('.') == std::string::npos)
            names.push_back(items.KeyAt(slot));
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return CompareKeysNoCase(a, b) < 0;
    });
    for (const std::string& name : names) {
        m_rows.push_back({name, false});
        const PrefsItem* item = prefs.FindItem(name);
        // A per-language setting gets a row for every registered language, whether or not that
        // language has a value of its own. Without a registry it gets none.
        if (!item || !item->IsPerLanguage() || !languages)
            continue;
        for (int i = 0; i < languages->GetCount(); ++i)
            m_rows.push_back({name + "." + languages->GetLanguage(i).GetName(), true});
    }
}

void ConfigView::SetChangeHandler(std::function<void(std::string_view)> handler) {
    ChangeHandler() = std::move(handler);
}

int ConfigView::RowHeight() const {
    return g_app.propFont ? g_app.propFont->Height() : 13;
}

// A global row shows its value, or nothing when the item is missing. A language row shows "-" when
// its own value equals the global one, or when neither an own item nor a syntax file value exists.
// Otherwise it shows the own value, or the syntax file's value.
std::string ConfigView::ValueText(const Row& row) const {
    const PrefsItem* own = m_prefs.FindItem(row.name);
    if (!row.language)
        return own ? Shown(*own) : std::string();
    if (own) {
        const PrefsItem* global = m_prefs.FindItem(BaseName(row.name));
        return global && SameValue(*own, *global) ? "-" : Shown(*own);
    }
    if (const PrefsItem* file =
            m_prefs.FindLanguageFileItem(BaseName(row.name), LanguageOf(row.name)))
        return Shown(*file);
    return "-";
}

const std::vector<std::string>& ConfigView::ValueTexts() const {
    // All texts are rebuilt only when the store's change counter has moved since the last build,
    // so a frame without changes reuses them.
    const uint64_t changes = PrefsItem::ChangeCount();
    if (m_valueTextsMadeAt != changes) {
        m_valueTexts.clear();
        m_valueTexts.reserve(m_rows.size());
        for (const Row& row : m_rows)
            m_valueTexts.push_back(ValueText(row));
        m_valueTextsMadeAt = changes;
    }
    return m_valueTexts;
}

void ConfigView::Select(int row) {
    if (row < 0 || row >= static_cast<int>(m_rows.size()))
        return;
    // Moving to another row drops an edit in progress without committing it.
    if (row != m_selected)
        m_editing = false;
    m_selected = row;
    // Keep the selected row in view.
    const float top = static_cast<float>(row * RowHeight());
    const float visible = static_cast<float>(std::max(Height() - RowHeight() - 4, 0));
    if (top < m_target)
        m_target = top;
    else if (top > m_target + visible)
        m_target = top - visible;
    RequestRedraw();
}

void ConfigView::StartEdit() {
    // The box edits the selected row and starts from the item's full text, which is empty when the
    // item is missing.
    if (m_rows.empty())
        return;
    m_editing = true;
    const PrefsItem* item = m_prefs.FindItem(m_rows[static_cast<size_t>(m_selected)].name);
    m_box.SetText(item ? item->ToString() : std::string());
    RequestRedraw();
}

void ConfigView::CommitEdit() {
    if (!m_editing || m_rows.empty())
        return;
    m_editing = false;
    // Advance reads this flag so that the Enter that committed does not open the box again.
    m_committedThisFrame = true;
    RequestRedraw();
    const Row& row = m_rows[static_cast<size_t>(m_selected)];
    std::string_view text = m_box.Text();
    // Only leading white space is stripped, so text made only of spaces counts as empty.
    while (!text.empty() && IsWhiteSpace(text.front()))
        text.remove_prefix(1);
    PrefsItem* item = m_prefs.FindItem(row.name);
    if (!text.empty()) {
        // Read exactly as a line of the settings file is: a language row gains its own item.
        const PrefsSetResult result = m_prefs.SetValue(row.name, text);
        if (result != PrefsSetResult::Unknown)
            AfterChange(row.name, result == PrefsSetResult::Clamped);
        return;
    }
    // An empty text on a global row resets the item and does not remove it.
    if (!row.language) {
        // A string becomes null; a number becomes 0 clamped into its limits.
        if (item) {
            item->FromString("null");
            if (item->Type() == PrefsItemType::Int)
                m_prefs.SetValue(row.name, "0");
            AfterChange(row.name, false);
        }
        return;
    }
    // A language row without an item of its own already shows the fallback, so there is nothing to
    // undo.
    if (!item)
        return;
    if (m_prefs.FindLanguageFileItem(BaseName(row.name), LanguageOf(row.name))) {
        // The syntax file gives this language its own value; the global one must override it.
        if (const PrefsItem* global = m_prefs.FindItem(BaseName(row.name)))
            item->FromString(global->ToString());
    } else {
        // Without a syntax file value, removing the language's own item lets the row fall back to
        // the global value.
        m_prefs.RemoveItem(row.name);
    }
    AfterChange(row.name, false);
}

void ConfigView::AfterChange(const std::string& name, bool clamped) {
    // A clamped value is reported with the value the store actually kept.
    if (clamped && g_app.statusBar) {
        const PrefsItem* item = m_prefs.FindItem(name);
        g_app.statusBar->ShowError(name + " out of range: set to " +
                                   (item ? item->ToString() : std::string()));
    }
    if (IsColourSetting(name) && g_app.guiManager)
        g_app.guiManager->ComputeColours(&m_prefs);
    // The settings are saved only when the store has a file path.
    if (!m_prefs.Path().empty())
        m_prefs.SaveSettings();
    if (ChangeHandler())
        ChangeHandler()(name);
}

CommandResult ConfigView::ReceiveCommand(std::string_view sender, std::string_view command,
                                         CommandArgs arguments) {
    // Handled commands return Nothing and unknown ones return Null. For "Select", each row whose
    // name matches case-blind is selected in turn, so the last match ends up selected.
    if (EqualsNoCase(command, "VScroll")) {
        ScrollBy(static_cast<float>(ArgumentNumber(arguments)));
    } else if (EqualsNoCase(command, "VScrollLine")) {
        // A line step uses the main font's height, or the row height without that font.
        const int line = g_mainFont ? g_mainFont->Height() : RowHeight();
        ScrollBy(static_cast<float>(ArgumentNumber(arguments) * line));
    } else if (EqualsNoCase(command, "CursorUp")) {
        Select(m_selected - 1);
    } else if (EqualsNoCase(command, "CursorDown")) {
        Select(m_selected + 1);
    } else if (EqualsNoCase(command, "PageUp")) {
        // PageUp clamps at 0 directly. PageDown goes through ScrollBy, so it stops at
        // ClampTarget's maximum.
        m_target = std::max(m_target - static_cast<float>(Height()), 0.0f);
        RequestRedraw();
    } else if (EqualsNoCase(command, "PageDown")) {
        ScrollBy(static_cast<float>(Height()));
    } else if (EqualsNoCase(command, "Select")) {
        const std::string_view name = arguments.value_or(std::string_view());
        for (size_t i = 0; i < m_rows.size(); ++i)
            if (EqualsNoCase(m_rows[i].name, name))
                Select(static_cast<int>(i));
    } else if (EqualsNoCase(command, "EditBoxReturn")) {
        CommitEdit();
    } else if (EqualsNoCase(command, "insert_text")) {
        // Typed text goes to the box whether or not an edit is open.
        return m_box.ReceiveCommand(sender, command, arguments);
    } else {
        return CommandResult::Null();
    }
    return CommandResult::Nothing();
}

Widget* ConfigView::GetWidgetByName(std::string_view name) {
    // The box is found by its name here, before the widget's own lookup.
    if (EqualsNoCase(name, m_box.Name()))
        return &m_box;
    return Widget::GetWidgetByName(name);
}

void ConfigView::SetRect(int x, int y, int width, int height) {
    Widget::SetRect(x, y, width, height);
    const int barWidth = m_scrollBar.Width();
    // The scroll bar keeps its width and takes the right edge, at the view's full height.
    m_scrollBar.SetRect(x + width - barWidth, y, barWidth, height);
}

void ConfigView::ScrollBy(float pixels) {
    m_target += pixels;
    ClampTarget();
    RequestRedraw();
}

void ConfigView::ClampTarget() {
    // The target ranges from 0 to the content height less the page height. For example, 300 rows
    // of 13 pixels in a 200-pixel view allow at most 3900 - 170 = 3730.
    const float content = static_cast<float>(static_cast<int>(m_rows.size()) * RowHeight());
    const float page = static_cast<float>(std::max(Height() - 30, 0));
    m_target = std::min(m_target, std::max(content - page, 0.0f));
    m_target = std::max(m_target, 0.0f);
}

void ConfigView::SmoothScroll() {
    const double rate = 6.0 * m_prefs.GetScrollRate();
    // A scroll rate this low turns smoothing off, and the view jumps to the target.
    if (rate < 0.1) {
        m_position = m_target;
        return;
    }
    // The steps shrink with the distance; within a pixel the view lands on the target.
    if (std::fabs(m_target - m_position) < 1.0f) {
        m_position = m_target;
        return;
    }
    // The frame time is capped at 0.3 s. Each of the three substeps moves at most the remaining
    // distance, so the view never passes the target. Within 50 pixels the step is scaled down by
    // 0.7.
    const double d = std::min(g_frameTime, 0.3);
    for (int i = 0; i < 3; ++i) {
        const double distance = std::fabs(m_target - m_position);
        const double step = std::pow(distance < 50.0 ? distance * 0.7 : distance, 1.05);
        const double sign = m_target > m_position ? 1.0 : -1.0;
        const double moved = std::min(step * rate * d, distance);
        m_position += static_cast<float>(sign * moved);
    }
    m_position = std::max(m_position, 0.0f);
    RequestRedraw();
}

int ConfigView::SelectedRowY() const {
    // This is the selected row's top on the surface, found the same way RenderBand places its
    // rows.
    return Y() + 2 - static_cast<int>(m_position) + m_selected * RowHeight();
}

bool ConfigView::IsFocused() const {
    return Gui().FocusedWidget() == this;
}

void ConfigView::HandleClick() {
    // Only a left-button release over the view counts, and a release on the scroll bar is left to
    // it.
    if (!g_inputManager || !g_inputManager->Button(MouseButton::Left).cameUp || !IsMouseOver())
        return;
    const int mx = g_inputManager->MouseX(), my = g_inputManager->MouseY();
    if (m_scrollBar.Contains(mx, my))
        return;
    // While editing, a click inside the box belongs to the box.
    if (m_editing && m_box.Contains(mx, my))
        return;
    // For example, a release 30 pixels below Y()+2 with the view scrolled by 10 gives offset 40.
    // With 13-pixel rows, that is row 3.
    const int offset = my - (Y() + 2) + static_cast<int>(m_position);
    if (offset < 0)
        return;
    const int row = offset / RowHeight();
    if (row >= static_cast<int>(m_rows.size()))
        return;
    // A click on the selected row opens its edit, and a click on another row only selects it.
    if (row == m_selected) {
        if (!m_editing)
            StartEdit();
    } else {
        Select(row);
    }
}

void ConfigView::Advance() {
    if (IsHidden())
        return;
    // The target is clamped before the scroll bar is given its position, so the bar never shows a
    // position past the content.
    ClampTarget();
    m_scrollBar.SetTotal(static_cast<int>(m_rows.size()) * RowHeight());
    m_scrollBar.SetVisible(std::max(Height() - 30, 1));
    m_scrollBar.SetPosition(static_cast<int>(m_target));
    m_scrollBar.Advance();
    SmoothScroll();
    HandleClick();
    // The Return that commits an edit reaches the box as typed text before the tree advances;
    // that same key press must not open the box again.
    if (m_editing) {
        // The box is placed again every frame at the selected row, so it follows the smooth
        // scroll. It is 100 pixels wide.
        m_box.SetRect(X() + kValueX - 3, SelectedRowY() - kBoxAbove, 100, kBoxHeight);
        m_box.AdvanceBox();
    } else if (IsFocused() && g_keyPressed[kKeyEnter] && !m_committedThisFrame) {
        StartEdit();
    }
    // The flag lives for one Advance only.
    m_committedThisFrame = false;
}

void ConfigView::Render() {
    ProfileScope section("SettingsView");
    // Bands of some rows, so that a band stays in the processor's cache from its fill to its
    // text, where a whole tall view would have left it before the text is blended in; fewer
    // bands draw fewer rows twice (a row reaching into the next band) and the scroll bar's ends
    // fewer times (32 rows measured best with 8, 16 and 64 on a view of 300 rows).
    RenderBands(kRowsPerBand * RowHeight());
}

void ConfigView::RenderBands(int bandHeight) {
    // A band height below 1 is raised to 1, so the loop always moves forward.
    bandHeight = std::max(bandHeight, 1);
    for (int top = Y(); top < Y() + Height(); top += bandHeight) {
        // The last band is cut at the view's bottom edge.
        const int height = std::min(bandHeight, Y() + Height() - top);
        {
            // The rows are clipped to the band and kept off the scroll bar's strip.
            const ClipWithin clip(X(), top, Width() - m_scrollBar.Width(), height);
            RenderBand(top, top + height);
        }
        // The scroll bar lies beside the rows, so drawing it band by band too changes no pixel.
        const ClipWithin clip(X(), top, Width(), height);
        m_scrollBar.Render();
    }
}

void ConfigView::RenderBand(int top, int bottom) {
    const GuiServices& gui = Gui();
    const bool focused = IsFocused();
    const int barWidth = m_scrollBar.Width();
    // The fill covers the whole view, but the clip confines it to the current band.
    gui.FillBackground(X(), Y(), Width() - barWidth, Height(), focused);
    if (!g_app.propFont)
        return;
    Font& font = *g_app.propFont;
    const int lineHeight = RowHeight();
    // Without an input manager the window counts as active.
    const bool active = !g_inputManager || g_inputManager->IsActive();
    const Colour& selection =
        gui.GetColour(focused && active ? GuiColour::Selection : GuiColour::SelectionBlend);
    const Colour& text = gui.GetColour(GuiColour::TextNormal);
    // The rows on screen, less those that cannot reach the band: a row paints from a row above
    // its top (tall glyphs, the edit box) to a row below its bottom (deep glyphs) or the edit
    // box's bottom, whichever is further.
    const int origin = Y() + 2 - static_cast<int>(m_position);
    const int above = std::max(lineHeight, kBoxAbove);
    const int below = std::max(2 * lineHeight, kBoxHeight - kBoxAbove);
    const auto rowAt = [&](int y) { // the row holding surface row y, rounded down
        const int offset = y - origin;
        // Division rounds toward zero, so negative offsets round down by hand. With 13-pixel rows,
        // offset -1 gives row -1, -13 gives -1 and -14 gives -2.
        return offset >= 0 ? offset / lineHeight : -((lineHeight - 1 - offset) / lineHeight);
    };
    // Rows more than one row above the scroll position are skipped.
    const int onScreen = std::max(static_cast<int>(m_position) / lineHeight - 1, 0);
    // For example, with the origin at Y(), 13-pixel rows and a band top at Y()+416, below is 26.
    // rowAt(Y()+390) is 30, so row 31 is the first drawn. Row 30 reaches only Y()+416, which is
    // the band's top.
    const int first = std::max(onScreen, rowAt(top - below) + 1);
    // The last row is the one whose reach above can still enter the band, limited to the rows that
    // exist and to the view's bottom.
    const int last = std::min(
        {static_cast<int>(m_rows.size()) - 1, rowAt(Y() + Height()), rowAt(bottom + above - 1)});
    const std::vector<std::string>& values = ValueTexts();
    // The kept runs are held per row, one for the name and one for the value.
    if (m_kept.size() != m_rows.size())
        m_kept.resize(m_rows.size());
    // When the value texts were rebuilt, every value run is dropped. Name runs stay, since names
    // never change.
    if (m_keptValuesAt != m_valueTextsMadeAt) {
        for (KeptTexts& kept : m_kept)
            kept.value = {};
        m_keptValuesAt = m_valueTextsMadeAt;
    }
    for (int index = first; index <= last; ++index) {
        const int y = origin + index * lineHeight;
        const Row& row = m_rows[static_cast<size_t>(index)];
        const bool selected = index == m_selected;
        if (selected)
            FillBox(X(), y, Width() - barWidth, lineHeight, selection);
        SetTextColour(text);
        const int nameX = X() + 4 + (row.language ? kLanguageIndent : 0);
        KeptTexts& kept = m_kept[static_cast<size_t>(index)];
        DrawKeptText(font, nameX, y, row.name, kept.name);
        // While the selected row is being edited, the box is drawn instead of its value.
        if (selected && m_editing) {
            m_box.RenderBox(true);
        } else {
            SetTextColour(text);
            DrawKeptText(font, X() + kValueX, y, values[static_cast<size_t>(index)], kept.value);
        }
    }
}
