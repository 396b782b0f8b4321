#pragma once

#include <memory>
#include <string>
#include <string_view>

// The stored numbers of the item types, as the settings view shows them.
enum class PrefsItemType { String = 0, Float = 1, Int = 2 };

// One typed setting of the PrefsManager. Values travel as text: ToString gives the text written
// to the settings file, FromString reads one back and says whether it was taken as it stood.
class PrefsItem {
public:
    explicit PrefsItem(PrefsItemType type) : m_type(type) {}
    virtual ~PrefsItem() = default;
    PrefsItem(const PrefsItem&) = delete;
    PrefsItem& operator=(const PrefsItem&) = delete;

    PrefsItemType Type() const { return m_type; }

    // Integers "%d", floats "%.2f", strings as they are, a null string as "null".
    virtual std::string ToString() const = 0;
    // False when the value had to be changed to be accepted (an integer clamped into its limits,
    // a text that is not a number).
    virtual bool FromString(std::string_view text) = 0;
    // A new item of the same type for a per-language value: a null string, a float of 0, or an
    // integer with the same limits whose value is the minimum.
    virtual std::unique_ptr<PrefsItem> CreateLike() const = 0;
    // The value as an integer where that makes sense (floats truncated); none for strings.
    virtual bool GetIntValue(int& value) const = 0;

    // Defined at start-up, as opposed to created for a per-language name or set at run time.
    bool IsDefined() const { return m_defined; }
    void SetDefined(bool defined) { m_defined = defined; }
    // May have per-language values (the settings view offers them).
    bool IsPerLanguage() const { return m_perLanguage; }
    void SetPerLanguage(bool perLanguage) { m_perLanguage = perLanguage; }
    // Set while saving once the item has been written.
    bool IsWritten() const { return m_written; }
    void SetWritten(bool written) { m_written = written; }

private:
    PrefsItemType m_type;
    bool m_written = false;
    bool m_defined = false;
    bool m_perLanguage = false;
};
