#pragma once

#include "core/PrefsItem.h"

#include <optional>
#include <string>

// A text setting; its value may be null (a null colour means the built-in colour).
class PrefsItemString : public PrefsItem {
public:
    explicit PrefsItemString(std::optional<std::string> value)
        : PrefsItem(PrefsItemType::String), m_value(std::move(value)) {}

    std::string ToString() const override { return m_value ? *m_value : "null"; }
    // Takes a copy of the text; "null" in any letter case makes the value null. Always accepted.
    bool FromString(std::string_view text) override;
    std::unique_ptr<PrefsItem> CreateLike() const override;
    bool GetIntValue(int&) const override { return false; }

    const std::optional<std::string>& Value() const { return m_value; }
    void SetValue(std::optional<std::string> value) {
        m_value = std::move(value);
        NoteChange();
    }

private:
    std::optional<std::string> m_value;
};
