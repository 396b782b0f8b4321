#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// The stored numbers of the item types, as the settings view shows them.
enum class PrefsItemType { String = 0, Float = 1, Int = 2 };

// One typed setting of the PrefsManager. Values travel as text: ToString gives the text written
// to the settings file, FromString reads one back and says whether it was taken as it stood.
class PrefsItem {
public:
    explicit PrefsItem(PrefsItemType type) : m_type(type) { NoteChange(); }
    virtual ~PrefsItem() { NoteChange(); }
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

    // Counts every value given to any item and every item made or destroyed (so also every item
    // added to or removed from a store): whoever shows settings keeps what it made from them
    // until this moves.
    static uint64_t ChangeCount() { return s_changeCount.load(std::memory_order_relaxed); }

protected:
    static void NoteChange() { s_changeCount.fetch_add(1, std::memory_order_relaxed); }

private:
    static inline std::atomic<uint64_t> s_changeCount{0};
    PrefsItemType m_type;
    bool m_written = false;
    bool m_defined = false;
    bool m_perLanguage = false;
};
