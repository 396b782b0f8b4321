/*
 * Implements HeapString by sending every edit through Splice, which copies the kept head, the
 * inserted bytes and the kept tail into a new buffer of exactly length plus one. Public edits
 * clamp or check their positions first, so Splice only sees ranges that lie inside the string.
 * Moves hand the buffer over and leave the source with a fresh one-byte NUL buffer, so Data()
 * stays non-null.
 */
#include "core/HeapString.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

int Clamp(int value, int low, int high) {
    return std::max(low, std::min(value, high));
}

} // namespace

// Even an empty string owns a one-byte buffer holding the NUL, which Splice builds.
HeapString::HeapString() {
    Splice(0, 0, {});
}

HeapString::HeapString(std::string_view text) {
    Splice(0, 0, text);
}

HeapString::HeapString(const char* bytes, int length) {
    Splice(0, 0, std::string_view(bytes, static_cast<size_t>(std::max(length, 0))));
}

HeapString::HeapString(const HeapString& other) {
    Splice(0, 0, other.View());
}

HeapString::HeapString(HeapString&& other) noexcept
    : m_data(std::move(other.m_data)), m_length(other.m_length) {
    // A moved-from string stays a valid empty string.
    other.m_data = std::make_unique<char[]>(1);
    other.m_length = 0;
}

HeapString& HeapString::operator=(const HeapString& other) {
    Assign(other);
    return *this;
}

HeapString& HeapString::operator=(HeapString&& other) noexcept {
    if (this != &other) {
        m_data = std::exchange(other.m_data, std::make_unique<char[]>(1));
        m_length = std::exchange(other.m_length, 0);
    }
    return *this;
}

HeapString& HeapString::operator=(std::string_view text) {
    Assign(text);
    return *this;
}

void HeapString::Assign(std::string_view text) {
    Splice(0, m_length, text);
}

void HeapString::Assign(const HeapString& other) {
    Splice(0, m_length, other.View());
}

void HeapString::AssignEmpty() {
    Splice(0, m_length, {});
}

void HeapString::Append(std::string_view text) {
    Splice(m_length, 0, text);
}

void HeapString::Append(const HeapString& other) {
    Splice(m_length, 0, other.View());
}

void HeapString::Append(const char* bytes, int length) {
    Splice(m_length, 0, std::string_view(bytes, static_cast<size_t>(std::max(length, 0))));
}

// If other is "hello", start 3 and length 10 clamp to length 2, so "lo" is appended. A negative
// start becomes 0.
void HeapString::Append(const HeapString& other, int start, int length) {
    start = Clamp(start, 0, other.m_length);
    length = Clamp(length, 0, other.m_length - start);
    Splice(m_length, 0,
           other.View().substr(static_cast<size_t>(start), static_cast<size_t>(length)));
}

void HeapString::Append(char c) {
    Splice(m_length, 0, std::string_view(&c, 1));
}

void HeapString::Insert(int position, std::string_view text) {
    Splice(Clamp(position, 0, m_length), 0, text);
}

void HeapString::Insert(int position, char c) {
    Splice(Clamp(position, 0, m_length), 0, std::string_view(&c, 1));
}

// On "hello", Erase(1) makes count 4 and leaves "h", while Erase(5) does nothing.
void HeapString::Erase(int position, int count) {
    if (position < 0 || position >= m_length)
        return;
    if (count < 0 || count > m_length - position)
        count = m_length - position;
    Splice(position, count, {});
}

void HeapString::Replace(int start, int count, std::string_view text) {
    // The check is written as start > m_length - count rather than start + count > m_length, so a
    // huge count cannot overflow. On "hello", Replace(3, 3, ...) is refused because 3 > 2.
    if (start < 0 || count < 0 || start > m_length - count)
        return;
    Splice(start, count, text);
}

void HeapString::Resize(int newLength) {
    newLength = std::max(newLength, 0);
    if (newLength <= m_length) {
        Splice(newLength, m_length - newLength, {});
        return;
    }
    const std::string padding(static_cast<size_t>(newLength - m_length), '\0');
    Splice(m_length, 0, padding);
}

void HeapString::Substring(int start, int count, HeapString& out) const {
    start = Clamp(start, 0, m_length);
    if (count < 0 || count > m_length - start)
        count = m_length - start;
    // out may be this very string: take the bytes before out is rebuilt.
    out.Assign(HeapString(Data() + start, count));
}

// A start equal to the length is allowed here, so an empty text is found at the end. FindChar
// refuses that start because no byte is there.
int HeapString::Find(std::string_view text, int start) const {
    if (start < 0 || start > m_length)
        return -1;
    const size_t at = View().find(text, static_cast<size_t>(start));
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

int HeapString::FindChar(char c, int start) const {
    if (start < 0 || start >= m_length)
        return -1;
    const size_t at = View().find(c, static_cast<size_t>(start));
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

int HeapString::ReverseFindChar(char c) const {
    for (int i = m_length - 1; i >= 1; --i) {
        if (m_data[i] == c)
            return i;
    }
    return -1;
}

int HeapString::FindFirstOf(std::string_view characters) const {
    const size_t at = View().find_first_of(characters);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

// For "hello", Splice(1, 3, "EY") gives newLength 4: first "h", then "EY", then the one-byte tail
// "o", making "hEYo". Callers must keep start and removed inside the string.
void HeapString::Splice(int start, int removed, std::string_view insertion) {
    const int newLength = m_length - removed + static_cast<int>(insertion.size());
    // The bytes start uninitialised. The three copies and the NUL below fill every one of them.
    auto buffer = std::make_unique_for_overwrite<char[]>(static_cast<size_t>(newLength) + 1);
    if (start > 0)
        std::memcpy(buffer.get(), m_data.get(), static_cast<size_t>(start));
    if (!insertion.empty())
        std::memcpy(buffer.get() + start, insertion.data(), insertion.size());
    const int tail = m_length - start - removed;
    if (tail > 0)
        std::memcpy(buffer.get() + start + insertion.size(), m_data.get() + start + removed,
                    static_cast<size_t>(tail));
    buffer[newLength] = '\0';
    // The old buffer is freed only here, after every copy, which is why an insertion that views it
    // is still readable above.
    m_data = std::move(buffer);
    m_length = newLength;
}
