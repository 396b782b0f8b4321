/*
 * Checks a doubly linked list that also keeps a cached position. Index lookups start from
 * whichever of the first node, the last node or the cached node is nearest, and WalkSteps counts
 * the single steps taken so tests can check the cost. Inserts and removals must keep both links,
 * both ends, the count and the cached index right. Out-of-range indexes give null or the element
 * type's default value. A fixture collects serious errors in a vector so a test can assert which
 * operations report one.
 */
#include "core/LinkedList.h"
#include "core/MessageBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Collects the serious errors a test raises instead of showing them; answers No but keeps
// every later error visible.
class LinkedListTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Reset before each test and again after it, so a value left by one test never carries
        // into the next.
        g_ignoreSeriousErrors = false;
        // SetMessageBoxFunction returns the function it replaces; it is kept so TearDown can put
        // it back.
        m_previous =
            SetMessageBoxFunction([this](std::string_view, std::string_view text, MessageBoxKind) {
                errors.emplace_back(text);
                return MessageBoxAnswer::No;
            });
    }
    void TearDown() override {
        SetMessageBoxFunction(m_previous);
        g_ignoreSeriousErrors = false;
    }

    // Follows the links rather than the index lookups, so the result reflects the links
    // themselves.
    static std::vector<int> Contents(LinkedList<int>& list) {
        std::vector<int> values;
        for (auto* node = list.First(); node; node = node->m_next)
            values.push_back(node->data);
        return values;
    }

    // Every node is linked both ways and the ends agree with the count.
    static void ExpectConsistent(LinkedList<int>& list) {
        int count = 0;
        LinkedList<int>::Node* previous = nullptr;
        for (auto* node = list.First(); node; node = node->m_next, ++count) {
            EXPECT_EQ(node->m_prev, previous);
            previous = node;
        }
        EXPECT_EQ(list.Last(), previous);
        EXPECT_EQ(count, list.Count());
        // An empty list must have cache -1; otherwise the cache must be a valid index.
        if (count == 0)
            EXPECT_EQ(list.CachedIndex(), -1);
        else
            EXPECT_TRUE(list.CachedIndex() >= 0 && list.CachedIndex() < count);
    }

    std::vector<std::string> errors;

private:
    MessageBoxFunction m_previous;
};

TEST_F(LinkedListTest, EmptyListHasNothingAtAnyIndex) {
    LinkedList<int> list;
    // On an empty list GetDataAt gives the value-initialised int 0, and RemoveDataAt(0) does
    // nothing.
    EXPECT_EQ(list.GetItem(0), nullptr);
    EXPECT_EQ(list.GetItem(-1), nullptr);
    EXPECT_EQ(list.GetDataAt(0), 0);
    EXPECT_EQ(list.CachedIndex(), -1);
    list.RemoveDataAt(0);
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(LinkedListTest, OutOfRangeIndexesGiveNullForAFilledList) {
    LinkedList<int> list;
    for (int i = 0; i < 3; ++i)
        list.PutDataLast(i + 10);
    // Indexes on both sides of the range, near and far; none of them raises an error, unlike the
    // negative insert index tested further down.
    for (int index : {-1, 3, 100, -100}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(list.GetItem(index), nullptr);
        EXPECT_EQ(list.GetDataAt(index), 0);
        list.RemoveDataAt(index);
        EXPECT_EQ(list.Count(), 3);
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(LinkedListTest, RemovingTheOnlyElementEmptiesTheCacheAndAnAppendRestoresIt) {
    LinkedList<int> list;
    list.PutDataLast(5);
    list.RemoveDataAt(0);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.CachedIndex(), -1);
    EXPECT_EQ(list.First(), nullptr);
    EXPECT_EQ(list.Last(), nullptr);
    // Appending to a list that a removal emptied sets the cache back to 0.
    list.PutDataLast(6);
    EXPECT_EQ(list.CachedIndex(), 0);
    EXPECT_EQ(list.GetDataAt(0), 6);
    EXPECT_TRUE(errors.empty());
}

TEST_F(LinkedListTest, WalkingAThousandElementsByIndexStepsOncePerNode) {
    LinkedList<int> list;
    for (int i = 0; i < 1000; ++i)
        list.PutDataLast(i);
    // After the appends the cache sits at 0 (the next test relies on this too), so index 0 costs
    // no step and each later index costs one step from the cache: 999 in all.
    const int64_t before = list.WalkSteps();
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(list.GetDataAt(i), i);
        ASSERT_EQ(list.CachedIndex(), i);
    }
    EXPECT_EQ(list.WalkSteps() - before, 999);

    // Backwards costs no more (index 0 is taken straight from the first node).
    const int64_t beforeBackwards = list.WalkSteps();
    // Going down from 999: index 999 is the last node (no step), 998 to 1 are one step back each
    // (998 steps), and 0 is the first node (no step).
    for (int i = 999; i >= 0; --i)
        ASSERT_EQ(list.GetDataAt(i), i);
    EXPECT_EQ(list.WalkSteps() - beforeBackwards, 998);
}

TEST_F(LinkedListTest, RandomAccessStartsFromTheNearestOfFirstLastAndCache) {
    LinkedList<int> list;
    for (int i = 0; i < 100; ++i)
        list.PutDataLast(i);
    struct Jump {
        int index;
        int64_t steps; // single steps this GetItem walks
    };
    const Jump jumps[] = {
        {40, 40}, // from the cache at 0
        {15, 15}, // at most half the cached index: from the first node
        {95, 4},  // nearer the end than the cache: from the last node back
        {90, 5},  // from the cache back
        {91, 1},  // one step on
        {50, 41}, // more than half the cached index: from the cache back
    };
    // Worked rule: from cache 40, index 15 is at most 20, so the walk starts at the first node.
    // From cache 15, index 95 is 4 from the last node against 80 from the cache. From cache 91,
    // index 50 is above 45.5, so the walk goes back 41 steps from the cache.
    for (size_t i = 0; i < std::size(jumps); ++i) {
        SCOPED_TRACE(jumps[i].index);
        const int64_t before = list.WalkSteps();
        ASSERT_EQ(list.GetDataAt(jumps[i].index), jumps[i].index);
        EXPECT_EQ(list.WalkSteps() - before, jumps[i].steps);
        EXPECT_EQ(list.CachedIndex(), jumps[i].index);
    }
}

struct InsertCase {
    const char* name;
    int index;
    std::vector<int> expected;
};

TEST_F(LinkedListTest, PutDataAtIndexPlacesTheElementAtThatIndex) {
    // Index 4 equals the count and appends, and so does 40; index 3 puts 9 before the last
    // element.
    const InsertCase cases[] = {
        {"first", 0, {9, 0, 1, 2, 3}},
        {"middle", 2, {0, 1, 9, 2, 3}},
        {"last element's place", 3, {0, 1, 2, 9, 3}},
        {"count appends", 4, {0, 1, 2, 3, 9}},
        {"beyond count appends", 40, {0, 1, 2, 3, 9}},
    };
    for (const InsertCase& c : cases) {
        SCOPED_TRACE(c.name);
        LinkedList<int> list;
        for (int i = 0; i < 4; ++i)
            list.PutDataLast(i);
        list.GetItem(3); // the cache stands away from the front
        // Inserting at or before the cached index 3 moves the cached node's index, which the
        // GetDataAt loop below checks at every position.
        list.PutDataAtIndex(9, c.index);
        EXPECT_EQ(Contents(list), c.expected);
        ExpectConsistent(list);
        // Every index answers its element after the insertion, whatever the cache did.
        for (int i = 0; i < list.Count(); ++i)
            EXPECT_EQ(list.GetDataAt(i), c.expected[static_cast<size_t>(i)]);
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(LinkedListTest, PutDataFirstKeepsTheCacheOnItsNode) {
    LinkedList<int> list;
    for (int i = 0; i < 5; ++i)
        list.PutDataLast(i);
    list.GetItem(3);
    // The cache stays on its node: that node's index goes from 3 to 4 and it still holds 3.
    list.PutDataFirst(-1);
    EXPECT_EQ(list.CachedIndex(), 4);
    EXPECT_EQ(list.GetDataAt(4), 3);
    ExpectConsistent(list);
}

TEST_F(LinkedListTest, NegativeInsertIndexIsReportedAndTheElementKept) {
    LinkedList<int> list;
    list.PutDataLast(1);
    // A negative index raises one serious error naming PutDataAtIndex, and the element is still
    // added, at the front.
    list.PutDataAtIndex(7, -2);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("PutDataAtIndex"), std::string::npos);
    EXPECT_EQ(Contents(list), (std::vector<int>{7, 1}));
}

struct RemoveCase {
    const char* name;
    int cacheAt; // where the cache stands before the removal
    int index;
    std::vector<int> expected;
    int cachedAfter;
};

TEST_F(LinkedListTest, RemoveDataAtUnlinksAndMovesTheCacheToANeighbour) {
    // After a removal the cache is expected on a neighbour. Removing the first gives 0, removing
    // the last gives 3 (the new last), and removing index 2 with the cache at 4 gives 1, the node
    // before it. An index past the end changes nothing, the cache included.
    const RemoveCase cases[] = {
        {"first", 2, 0, {1, 2, 3, 4}, 0},
        {"last", 0, 4, {0, 1, 2, 3}, 3},
        {"middle", 4, 2, {0, 1, 3, 4}, 1},
        {"past the end", 1, 5, {0, 1, 2, 3, 4}, 1},
    };
    for (const RemoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        LinkedList<int> list;
        for (int i = 0; i < 5; ++i)
            list.PutDataLast(i);
        list.GetItem(c.cacheAt);
        list.RemoveDataAt(c.index);
        EXPECT_EQ(Contents(list), c.expected);
        EXPECT_EQ(list.CachedIndex(), c.cachedAfter);
        ExpectConsistent(list);
        for (int i = 0; i < list.Count(); ++i)
            EXPECT_EQ(list.GetDataAt(i), c.expected[static_cast<size_t>(i)]);
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(LinkedListTest, FindDataIndexGivesTheFirstEqualElement) {
    LinkedList<std::string> list;
    for (const char* word : {"a", "b", "a"})
        list.PutDataLast(word);
    // "a" is at both 0 and 2, and the first match wins.
    EXPECT_EQ(list.FindDataIndex("a"), 0);
    EXPECT_EQ(list.FindDataIndex("b"), 1);
    EXPECT_EQ(list.FindDataIndex("c"), -1);
    // Out of range gives a default-constructed empty std::string.
    EXPECT_EQ(list.GetDataAt(7), "");
}

TEST_F(LinkedListTest, ListOfPointersNeverFreesItsElements) {
    int values[3] = {1, 2, 3};
    {
        // Pointer elements: RemoveDataAt and Clear unlink nodes but leave the pointed-to ints
        // alone. Clear also resets the cache to -1, and the list still holds &values[2] when the
        // block ends.
        LinkedList<int*> list;
        for (int& v : values)
            list.PutDataLast(&v);
        list.RemoveDataAt(1);
        EXPECT_EQ(list.GetDataAt(5), nullptr);
        list.Clear();
        EXPECT_EQ(list.Count(), 0);
        EXPECT_EQ(list.CachedIndex(), -1);
        list.PutDataFirst(&values[2]);
    }
    // The elements are still ours (AddressSanitizer would catch a free of stack memory).
    EXPECT_EQ(values[1], 2);
}

TEST_F(LinkedListTest, MovedListTakesTheNodes) {
    LinkedList<int> list;
    list.PutDataLast(1);
    list.PutDataLast(2);
    // The moved-from list is left with count 0, and GetItem on it answers null.
    LinkedList<int> other(std::move(list));
    EXPECT_EQ(other.Count(), 2);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.GetItem(0), nullptr);
    EXPECT_EQ(other.GetDataAt(1), 2);
}

} // namespace
