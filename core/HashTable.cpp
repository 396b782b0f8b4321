/*
 * Supplies the non-template pieces that every HashTable shares: the key hash, the case-blind key
 * order, and the report raised when a table cannot grow any further.
 */
#include "core/HashTable.h"

#include "core/ErrorReport.h"
#include "core/StringHelpers.h"

uint16_t HashTableHash(std::string_view key) {
    uint16_t hash = 0;
    size_t i = 0;
    for (; i + 1 < key.size(); i += 2) {
        hash = static_cast<uint16_t>(hash + (static_cast<unsigned char>(key[i]) & 0xDF));
        hash = static_cast<uint16_t>(
            hash + static_cast<uint16_t>(~(static_cast<unsigned char>(key[i + 1]) & 0xDF)));
    }
    if (i < key.size())
        hash = static_cast<uint16_t>(hash + (static_cast<unsigned char>(key[i]) & 0xDF));
    return hash;
}

int CompareKeysNoCase(std::string_view a, std::string_view b) {
    const size_t common = a.size() < b.size() ? a.size() : b.size();
    // Bytes compare as unsigned, so bytes above 127 sort after ASCII. When one key is a prefix of
    // the other, the shorter one sorts first, so "ab" is below "ABc".
    for (size_t i = 0; i < common; ++i) {
        const auto ca = static_cast<unsigned char>(ToLowerAscii(a[i]));
        const auto cb = static_cast<unsigned char>(ToLowerAscii(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

void ReportHashTableTooLarge() {
    SeriousErrorCheck(false, "Hashtable grew too large");
}
