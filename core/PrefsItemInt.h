#pragma once

#include "core/PrefsItem.h"

// An integer setting with inclusive limits.
class PrefsItemInt : public PrefsItem {
public:
    PrefsItemInt(int value, int minimum, int maximum)
        : PrefsItem(PrefsItemType::Int), m_value(value), m_minimum(minimum), m_maximum(maximum) {}

    std::string ToString() const override;
    // Reads a decimal number and clamps it into the limits (false when clamping was needed, or
    // when the text is not a number, which leaves the value as it was).
    bool FromString(std::string_view text) override;
    std::unique_ptr<PrefsItem> CreateLike() const override;
    bool GetIntValue(int& value) const override {
        value = m_value;
        return true;
    }

    int Value() const { return m_value; }
    // Stores the value as given, without clamping.
    void SetValue(int value) {
        m_value = value;
        NoteChange();
    }
    int Minimum() const { return m_minimum; }
    int Maximum() const { return m_maximum; }

private:
    int m_value;
    int m_minimum;
    int m_maximum;
};
