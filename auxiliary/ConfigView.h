#pragma once

#include "gui/VScrollBar.h"
#include "gui/Widget.h"
#include "platform/Font.h"
#include "views/EditBox.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class LanguageRegistry;
class PrefsManager;

// The "Settings" tab ("SettingsView"): every setting of the store with its value, sorted by name
// without regard to case; a setting that may differ per language gets one more row per loaded
// language ("TabSize.Python"), showing "-" while that language uses the global value. A click on
// the selected row (or Return) opens an edit box on its value; Return in the box stores the text
// as the settings file's reader would (numbers clamped into their limits), and an empty value
// sends a language row back to the global value. Every change is saved at once.
class ConfigView : public Widget {
public:
    // One row: a setting's name, or a setting "." language for a language row.
    struct Row {
        std::string name;
        bool language;
    };

    // The rows are made once, from the settings defined now and the languages loaded now.
    ConfigView(Widget* parent, PrefsManager& prefs, const LanguageRegistry* languages);

    // Called after a commit changed a setting, with its name (start-up recreates the fonts).
    static void SetChangeHandler(std::function<void(std::string_view name)> handler);

    const std::vector<Row>& Rows() const { return m_rows; }
    // The value shown for a row (at most 128 characters).
    std::string ValueText(const Row& row) const;
    // The value shown for every row, made again only when a setting changed since the last call
    // (PrefsItem::ChangeCount).
    const std::vector<std::string>& ValueTexts() const;
    int Selected() const { return m_selected; }
    void Select(int row);
    bool IsEditing() const { return m_editing; }
    EditBox& Box() { return m_box; }
    float ScrollPosition() const { return m_position; }
    float ScrollTarget() const { return m_target; }
    int RowHeight() const;

    // Opens the edit box on the selected row with its own stored value (empty when none).
    void StartEdit();
    // Stores the edit box's text in the selected row's setting and closes the box.
    void CommitEdit();

    // "VScroll" n, "VScrollLine" n, "PageUp", "PageDown", "CursorUp"/"CursorDown" (move the
    // selection), "Select" name (selects that row, for scripts), "EditBoxReturn", "insert_text"
    // (to the box); anything else is null.
    CommandResult ReceiveCommand(std::string_view sender, std::string_view command,
                                 CommandArgs arguments) override;
    // The view's own name and the edit box's ("EditBox").
    Widget* GetWidgetByName(std::string_view name) override;
    void SetRect(int x, int y, int width, int height) override;
    void Advance() override;
    void Render() override;
    // Draws the view band by band, each bandHeight surface rows high and finished before the
    // next. Any band height gives the same pixels; Render picks one that suits the cache.
    void RenderBands(int bandHeight);

private:
    void ScrollBy(float pixels);
    void ClampTarget();
    void SmoothScroll();
    void HandleClick();
    void AfterChange(const std::string& name, bool clamped);
    bool IsFocused() const;
    int SelectedRowY() const;
    // Draws the view's background and rows within the current clip, of the rows only those
    // that can reach the surface rows [top, bottom).
    void RenderBand(int top, int bottom);

    PrefsManager& m_prefs;
    std::vector<Row> m_rows;
    // ValueTexts and the settings' change count they were made at.
    mutable std::vector<std::string> m_valueTexts;
    mutable std::optional<uint64_t> m_valueTextsMadeAt;
    // Each row's name and value as the font keeps them, so that drawing a row looks nothing up
    // by its bytes; a row's are kept again when the font no longer holds them, and every
    // value when the values are made again.
    struct KeptTexts {
        Font::KeptRun name;
        Font::KeptRun value;
    };
    std::vector<KeptTexts> m_kept;
    std::optional<uint64_t> m_keptValuesAt;
    int m_selected = 0;
    bool m_editing = false;
    // Set by a commit until the end of the next Advance.
    bool m_committedThisFrame = false;
    float m_position = 0.0f;
    float m_target = 0.0f;
    VScrollBar m_scrollBar;
    EditBox m_box;
};
