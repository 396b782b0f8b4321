/*
 * Checks that copies of a CopyOnWrite<T> share one value until a holder changes it. At that point
 * the changing holder takes its own copy and the other keeps the old value. IsShared tells whether
 * a holder currently shares its value, and reads, even through a copy on another thread, must not
 * split it.
 */
#include "core/CopyOnWrite.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Starts = CopyOnWrite<std::vector<int>>;

// Each change, made through a copy that shares the value, leaves the other copy as it was.
TEST(CopyOnWriteTest, AChangeThroughACopyLeavesTheOtherAlone) {
    struct Case {
        const char* name;
        std::function<void(Starts&)> change;
        std::vector<int> changed;
    };
    const Case cases[] = {
        {"index", [](Starts& s) { s[1] = 9; }, {1, 9, 3}},
        {"push_back", [](Starts& s) { s.push_back(4); }, {1, 2, 3, 4}},
        {"pop_back", [](Starts& s) { s.pop_back(); }, {1, 2}},
        {"erase", [](Starts& s) { s.erase(s.begin()); }, {2, 3}},
        {"insert", [](Starts& s) { s.insert(s.begin() + 1, 7); }, {1, 7, 2, 3}},
        {"resize", [](Starts& s) { s.resize(1); }, {1}},
        {"assign", [](Starts& s) { s.assign(2, 5); }, {5, 5}},
        {"clear", [](Starts& s) { s.clear(); }, {}},
        {"range for",
         [](Starts& s) {
             for (int& v : s)
                 v *= 2;
         },
         {2, 4, 6}},
        {"a new value", [](Starts& s) { s = std::vector<int>{8}; }, {8}},
    };
    // Each case starts from a fresh shared pair. After the change the original must still hold 1,
    // 2, 3 and no longer be shared, so every mutating member, a non-const range for included, has
    // to split off a copy first.
    for (const Case& c : cases) {
        Starts original;
        original = std::vector<int>{1, 2, 3};
        Starts copy = original;
        EXPECT_TRUE(original.IsShared()) << c.name;
        c.change(copy);
        EXPECT_EQ(copy.Get(), c.changed) << c.name;
        EXPECT_EQ(original.Get(), (std::vector<int>{1, 2, 3})) << c.name;
        EXPECT_FALSE(original.IsShared()) << c.name;
    }
}

// Reads through the const copy leave both holders sharing. Only += splits them, leaving text with
// abcd and copy with abc.
TEST(CopyOnWriteTest, ReadingNeverCopiesAndAnEmptyHolderReadsEmpty) {
    const CopyOnWrite<std::string> empty;
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(empty.size(), 0u);
    CopyOnWrite<std::string> text;
    text.append("abc");
    const CopyOnWrite<std::string> copy = text;
    EXPECT_EQ(copy[1], 'b');
    EXPECT_EQ(copy.back(), 'c');
    EXPECT_EQ(std::string(copy.begin(), copy.end()), "abc");
    EXPECT_TRUE(text.IsShared());
    text += "d";
    EXPECT_EQ(text.Get(), "abcd");
    EXPECT_EQ(copy.Get(), "abc");
}

// A copy read on another thread while the first holder goes on changing its own: the reader sees
// the value as it was copied, whatever the writer does meanwhile.
TEST(CopyOnWriteTest, ACopyReadOnAnotherThreadKeepsItsValue) {
    CopyOnWrite<std::vector<int>> value;
    value.assign(1000, 1);
    long sum = 0;
    {
        const CopyOnWrite<std::vector<int>> handed = value;
        // The lambda captures handed by value, which adds one more holder of the same value. The
        // writer's first assignment to value splits it off, so the reader keeps summing the
        // original ones: 200 rounds of 1000 give 200000.
        std::thread reader([&sum, handed] {
            for (int round = 0; round < 200; ++round)
                for (const int v : handed.Get())
                    sum += v;
        });
        for (int i = 0; i < 1000; ++i)
            value[static_cast<size_t>(i)] = 2;
        reader.join();
    }
    EXPECT_EQ(sum, 200L * 1000);
    // Once handed and the lambda's copy are gone, value holds its written copy alone.
    EXPECT_FALSE(value.IsShared());
    EXPECT_EQ(value[0], 2);
}

} // namespace
