#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

// A byte string that always holds exactly its length plus a terminating NUL: every change builds
// a new buffer of the new exact size. It trades speed for exactness and is meant for paths, names
// and messages, never for document text. Positions and counts are signed; -1 means "not found"
// in answers and "to the end" in counts. Bytes may include NUL.
class HeapString {
public:
    HeapString();
    explicit HeapString(std::string_view text);
    HeapString(const char* bytes, int length);
    HeapString(const HeapString& other);
    HeapString(HeapString&& other) noexcept;
    HeapString& operator=(const HeapString& other);
    HeapString& operator=(HeapString&& other) noexcept;
    HeapString& operator=(std::string_view text);

    void Assign(std::string_view text);
    void Assign(const HeapString& other);
    void AssignEmpty();

    void Append(std::string_view text);
    void Append(const HeapString& other);
    void Append(const char* bytes, int length);
    // Appends the part (start, length) of other; a part reaching outside other is cut to it.
    void Append(const HeapString& other, int start, int length);
    void Append(char c);

    // Inserts before that position; a position past the end appends, a negative one prepends.
    void Insert(int position, std::string_view text);
    void Insert(int position, char c);

    // Nothing when the position is not below the length; a count of -1 (or any negative one),
    // or one running past the end, erases to the end.
    void Erase(int position, int count = -1);
    // Replaces count bytes at start by text; nothing when the range does not lie in the string.
    void Replace(int start, int count, std::string_view text);
    // Keeps the first bytes; growing pads with NUL bytes.
    void Resize(int newLength);
    // The part (start, count) into out; a count of -1 means to the end, and a part reaching
    // outside the string is cut to it.
    void Substring(int start, int count, HeapString& out) const;

    // First index at or after start where the whole text matches (case-sensitive), or -1.
    int Find(std::string_view text, int start = 0) const;
    // First index at or after start holding c, or -1.
    int FindChar(char c, int start = 0) const;
    // Last index holding c, searching down to index 1: index 0 is never matched, and a string
    // shorter than 2 never matches.
    int ReverseFindChar(char c) const;
    // First index holding any of the characters, or -1.
    int FindFirstOf(std::string_view characters) const;

    int Length() const { return m_length; }
    bool IsEmpty() const { return m_length == 0; }
    const char* Data() const { return m_data.get(); }
    std::string_view View() const { return {m_data.get(), static_cast<size_t>(m_length)}; }
    std::string ToString() const { return std::string(View()); }
    char operator[](int index) const { return m_data[index]; }

    bool operator==(const HeapString& other) const { return View() == other.View(); }
    bool operator==(std::string_view text) const { return View() == text; }

private:
    // Builds the new exact-size buffer: the bytes before start, then the insertion, then the
    // bytes from start + removed on. The insertion may point into this string's own buffer.
    void Splice(int start, int removed, std::string_view insertion);

    std::unique_ptr<char[]> m_data;
    int m_length = 0;
};
