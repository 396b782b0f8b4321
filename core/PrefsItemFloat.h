#pragma once

#include "core/PrefsItem.h"

// A floating-point setting ("ScrollRate").
class PrefsItemFloat : public PrefsItem {
public:
    explicit PrefsItemFloat(double value) : PrefsItem(PrefsItemType::Float), m_value(value) {}

    std::string ToString() const override;
    // Always accepted. A text that is not a finite number leaves the value as it was, so a
    // stray "nan" cannot reach the code that scrolls by it.
    bool FromString(std::string_view text) override;
    std::unique_ptr<PrefsItem> CreateLike() const override;
    bool GetIntValue(int& value) const override;

    double Value() const { return m_value; }
    void SetValue(double value) {
        m_value = value;
        NoteChange();
    }

private:
    double m_value;
};
