/*
 * Checks a string-keyed hash table that ignores case. A 16-bit hash picks the starting slot as
 * hash modulo the table size, which starts at 4 and grows as entries are added. Keys that collide
 * form runs that may wrap round the end. Tests pin the hash of chosen keys, slot placement,
 * removal inside such runs, agreement with std::map under random changes, the case-blind ascending
 * walk, and the serious error raised when the table would grow past its largest size.
 */
#include "core/HashTable.h"

#include "RecordedBoxes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// A byte-string key and the 16-bit hash it must produce.
struct HashCase {
    const char* key;
    uint16_t hash;
};

TEST(HashTableHashTest, KnownKeysHashToTheirSixteenBitSums) {
    // Upper and lower case letters hash alike ("a" and "A", "ab" and "AB"), which lets lookups
    // ignore case, while byte order matters, since "ab" and "ba" differ.
    const HashCase cases[] = {
        {"", 0},     {"a", 65}, {"A", 65},      {"ab", 65534}, {"AB", 65534},
        {"abc", 65}, {"ba", 0}, {"\xe1", 0xC1}, {"b", 66},     {"aa", 65535},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HashTableHash(c.key), c.hash) << "key '" << c.key << "'";
}

// Size is the slot count and Count the number of entries: two entries fit in 4 slots, the third
// makes 8, and every key must still be found after the rehash.
TEST(HashTableTest, ThirdInsertGrowsTheTableToEight) {
    HashTable<int> table;
    table.Insert("one", 1);
    table.Insert("two", 2);
    EXPECT_EQ(table.Size(), 4);
    table.Insert("three", 3);
    EXPECT_EQ(table.Size(), 8);
    EXPECT_EQ(table.Count(), 3);
    for (const char* key : {"one", "two", "three"})
        EXPECT_GE(table.FindIndex(key), 0) << key;
}

TEST(HashTableTest, KeysAreFoundWithoutRegardToCase) {
    HashTable<int> table;
    table.Insert("TabSize", 4);
    // Lookups fold case, but KeyAt gives back the key as it was inserted.
    EXPECT_EQ(table.GetValue("tabsize", -1), 4);
    EXPECT_EQ(table.GetValue("TABSIZE", -1), 4);
    // GetValue returns its second argument when the key is missing.
    EXPECT_EQ(table.GetValue("TabSize2", -1), -1);
    EXPECT_EQ(table.FindIndex("missing"), -1);
    EXPECT_EQ(table.KeyAt(table.FindIndex("tabsize")), "TabSize");
}

TEST(HashTableTest, EntriesLandInTheSlotOfTheirHash) {
    HashTable<int> table; // size 4: "a" (65) goes to slot 1, "b" (66) to 2, "ab" (65534) to 2 -> 3
    // "b" goes in first yet "a" is visited first, so ForEach follows slot order, not insertion
    // order.
    table.Insert("b", 0);
    table.Insert("a", 0);
    EXPECT_EQ(table.FindIndex("a"), 1);
    EXPECT_EQ(table.FindIndex("b"), 2);
    std::vector<std::string> order;
    table.ForEach([&](const std::string& key, int) { order.push_back(key); });
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b"}));
}

// With 8 slots, "a", "i", "q", "y" all hash to slot 1 and "g", "o", "w" to slot 7, whose run
// wraps round to slot 0.
struct RemoveCase {
    std::vector<const char*> keys;
    const char* removed;
};

TEST(HashTableTest, RemoveKeyKeepsEveryOtherKeyFindable) {
    const RemoveCase cases[] = {
        {{"a", "i", "q", "y"}, "a"}, {{"a", "i", "q", "y"}, "i"}, {{"a", "i", "q", "y"}, "y"},
        {{"g", "o", "w", "a"}, "g"}, {{"g", "o", "w", "a"}, "o"}, {{"g", "o", "a", "i"}, "g"},
        {{"b", "a", "i", "c"}, "a"}, {{"a", "b", "c", "i"}, "b"},
    };
    // Each case builds a fresh table, removes one key from the front, middle or end of a run, and
    // checks every other key keeps its value. For example, with a, i, q and y all starting at slot
    // 1, removing "a" must leave i, q and y reachable even though none of them sits in its own
    // slot.
    for (const auto& c : cases) {
        HashTable<int> table;
        for (size_t i = 0; i < c.keys.size(); ++i)
            table.Insert(c.keys[i], static_cast<int>(i));
        // Four keys must have grown the table to 8, or the slot numbers in the comment above would
        // not hold.
        ASSERT_EQ(table.Size(), 8);
        EXPECT_TRUE(table.RemoveKey(c.removed));
        EXPECT_EQ(table.FindIndex(c.removed), -1) << "removed " << c.removed;
        EXPECT_EQ(table.Count(), static_cast<int>(c.keys.size()) - 1);
        for (size_t i = 0; i < c.keys.size(); ++i) {
            if (std::string(c.keys[i]) == c.removed)
                continue;
            EXPECT_EQ(table.GetValue(c.keys[i], -1), static_cast<int>(i))
                << "key " << c.keys[i] << " after removing " << c.removed;
        }
        // A second removal of the same key answers false.
        EXPECT_FALSE(table.RemoveKey(c.removed));
    }
}

// Random inserts and removals against a reference map, in both modes.
TEST(HashTableTest, AgreesWithAReferenceMapUnderRandomChanges) {
    for (const auto order : {HashTable<int>::Order::Slots, HashTable<int>::Order::Ascending}) {
        // A fixed seed makes any failure repeat. Keys k0 to k299 make hits frequent, and about a
        // third of the steps remove.
        std::mt19937 random(7);
        HashTable<int> table(order);
        std::map<std::string, int> reference;
        for (int step = 0; step < 4000; ++step) {
            const std::string key = "k" + std::to_string(random() % 300);
            if (random() % 3 == 0) {
                // RemoveKey must answer true exactly when the map held the key.
                EXPECT_EQ(table.RemoveKey(key), reference.erase(key) == 1) << key;
            } else if (table.FindIndex(key) < 0) {
                table.Insert(key, step);
                reference[key] = step;
            }
        }
        EXPECT_EQ(table.Count(), static_cast<int>(reference.size()));
        for (const auto& [key, value] : reference)
            EXPECT_EQ(table.GetValue(key, -1), value) << key;
        if (order == HashTable<int>::Order::Ascending) {
            // The keys are lower case, so the map's order is the case-blind order.
            std::vector<std::string> walked;
            // FirstAscending gives the slot of the smallest key and NextAscending the following
            // one, and a negative slot ends the walk.
            for (int slot = table.FirstAscending(); slot >= 0; slot = table.NextAscending(slot))
                walked.push_back(table.KeyAt(slot));
            std::vector<std::string> expected;
            for (const auto& entry : reference)
                expected.push_back(entry.first);
            EXPECT_EQ(walked, expected);
        }
    }
}

TEST(HashTableTest, AscendingOrderSurvivesGrowthAndRemoval) {
    HashTable<int> table(HashTable<int>::Order::Ascending);
    // Eleven mixed-case keys are more than the 4 and 8 slots seen above, so the order must survive
    // growth, and the two removals must take keys out of it.
    const std::vector<std::string> keys = {"Render", "advance", "Draw", "layout", "Blit", "input",
                                           "Scroll", "find",    "undo", "Zoom",   "caret"};
    for (const auto& key : keys)
        table.Insert(key, 0);
    table.RemoveKey("layout");
    table.RemoveKey("Blit");
    std::vector<std::string> walked;
    for (int slot = table.FirstAscending(); slot >= 0; slot = table.NextAscending(slot))
        walked.push_back(table.KeyAt(slot));
    // The order ignores case: "caret" comes before "Draw", and "Render" before "Scroll".
    EXPECT_EQ(walked, (std::vector<std::string>{"advance", "caret", "Draw", "find", "input",
                                                "Render", "Scroll", "undo", "Zoom"}));
}

// A key whose hash is the given value: pairs ("\xDF", "\0") add 222 each; the remainder comes from
// one more pair and a lone last byte, all with bit 5 clear so that the 0xDF mask keeps them.
std::string KeyWithHash(int hash) {
    std::string key;
    for (int i = 0; i < hash / 222; ++i)
        key += std::string("\xDF\0", 2);
    // Worked case 32768: 147 pairs give 32634, leaving 134; lone 0 and low 0 pass, high is 135,
    // which has bit 5 clear, so the key ends with bytes 135, 0, 0.
    const int remainder = hash % 222;
    const auto kept = [](int c) { return (c & 0x20) == 0; };
    // Tries lone bytes, then low bytes, and returns on the first triple where all three pass the
    // mask.
    for (int lone = 0; lone <= remainder; ++lone) {
        for (int low = 0; low < 256 && kept(lone); ++low) {
            const int high = remainder - lone + 1 + low;
            if (kept(low) && high < 256 && kept(high)) {
                key += static_cast<char>(high);
                key += static_cast<char>(low);
                key += static_cast<char>(lone);
                return key;
            }
        }
    }
    // Reached only if no triple fits; the caller asserts each key's hash, so such a key would stop
    // the test.
    return key;
}

TEST(HashTableTest, GrowingPastTheLargestSizeIsASeriousError) {
    RecordedBoxes boxes;
    HashTable<char> table;
    // Keys with distinct hashes keep the probes short; similar short keys would crowd together.
    for (int i = 0; i <= 32768; ++i) {
        const std::string key = KeyWithHash(i);
        // Asserting the hash first proves the builder right before the test relies on each key
        // having its own slot.
        ASSERT_EQ(HashTableHash(key), i);
        table.Insert(key, 0);
    }
    // Exactly one box is expected: the error is reported once, and the inserts after it go on.
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_NE(boxes.boxes[0].find("Hashtable grew too large"), std::string::npos);
    // After 32769 entries the table has 131072 slots, and the last key still sits in the slot
    // equal to its hash.
    EXPECT_EQ(table.Size(), 131072);
    EXPECT_EQ(table.FindIndex(KeyWithHash(32768)), 32768);
}

} // namespace
