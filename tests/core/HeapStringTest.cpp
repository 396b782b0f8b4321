/*
 * Checks an owning byte string through a table of edits applied to fresh strings, searches that
 * answer an index or -1, and copy and move ownership. After every edit the contents, the length
 * and a NUL byte just past the end must all agree. Positions or lengths that run past the end are
 * clamped or ignored exactly as each case spells out.
 */
#include "core/HeapString.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// One edit case: a label for SCOPED_TRACE, the starting text, the change, and the exact bytes
// expected, held as std::string so embedded NULs compare too.
struct EditCase {
    const char* name;
    const char* initial;
    std::function<void(HeapString&)> edit;
    std::string expected;
};

TEST(HeapStringTest, EditsRebuildTheStringExactly) {
    const HeapString other("0123456789");
    // Range rules the table pins: an Append range of ten bytes from position 8 is cut to "89", a
    // start past the end adds nothing, and Insert past the end appends. Erase with -1 runs to the
    // end, while a position at the length or below zero changes nothing. Replace works when
    // position plus count reaches exactly the end (4 + 2 = 6) but leaves the string unchanged when
    // it runs past (4 + 3 = 7), and a count of zero inserts. Self-append and Substring into itself
    // check a source that is the string being changed.
    const EditCase cases[] = {
        {"assign text", "old", [](HeapString& s) { s.Assign("new text"); }, "new text"},
        {"assign other", "old", [&](HeapString& s) { s.Assign(other); }, "0123456789"},
        {"assign empty", "old", [](HeapString& s) { s.AssignEmpty(); }, ""},
        {"append text", "ab", [](HeapString& s) { s.Append("cd"); }, "abcd"},
        {"append other", "ab", [&](HeapString& s) { s.Append(other); }, "ab0123456789"},
        {"append bytes", "ab", [](HeapString& s) { s.Append("xyz", 2); }, "abxy"},
        {"append part", "ab", [&](HeapString& s) { s.Append(other, 3, 4); }, "ab3456"},
        {"append part past end", "ab", [&](HeapString& s) { s.Append(other, 8, 10); }, "ab89"},
        {"append part outside", "ab", [&](HeapString& s) { s.Append(other, 20, 2); }, "ab"},
        {"append char", "ab", [](HeapString& s) { s.Append('!'); }, "ab!"},
        {"append itself", "ab", [](HeapString& s) { s.Append(s); }, "abab"},
        {"insert text", "abcd", [](HeapString& s) { s.Insert(2, "XY"); }, "abXYcd"},
        {"insert at 0", "abcd", [](HeapString& s) { s.Insert(0, "X"); }, "Xabcd"},
        {"insert at end", "abcd", [](HeapString& s) { s.Insert(4, 'Z'); }, "abcdZ"},
        {"insert past end appends", "abcd", [](HeapString& s) { s.Insert(9, 'Z'); }, "abcdZ"},
        {"erase middle", "abcdef", [](HeapString& s) { s.Erase(1, 2); }, "adef"},
        {"erase -1 to end", "abcdef", [](HeapString& s) { s.Erase(2, -1); }, "ab"},
        {"erase past end", "abcdef", [](HeapString& s) { s.Erase(4, 10); }, "abcd"},
        {"erase at length", "abcdef", [](HeapString& s) { s.Erase(6, 1); }, "abcdef"},
        {"erase negative position", "abcdef", [](HeapString& s) { s.Erase(-1, 1); }, "abcdef"},
        {"replace", "abcdef", [](HeapString& s) { s.Replace(1, 3, "XY"); }, "aXYef"},
        {"replace up to end", "abcdef", [](HeapString& s) { s.Replace(4, 2, "Z"); }, "abcdZ"},
        {"replace past end", "abcdef", [](HeapString& s) { s.Replace(4, 3, "Z"); }, "abcdef"},
        {"replace nothing inserts", "abc", [](HeapString& s) { s.Replace(3, 0, "d"); }, "abcd"},
        {"resize shorter", "abcdef", [](HeapString& s) { s.Resize(2); }, "ab"},
        {"resize longer pads", "ab", [](HeapString& s) { s.Resize(4); }, std::string("ab\0\0", 4)},
        {"substring", "abcdef", [](HeapString& s) { s.Substring(2, 3, s); }, "cde"},
        {"substring -1", "abcdef", [](HeapString& s) { s.Substring(4, -1, s); }, "ef"},
        {"substring past end", "abcdef", [](HeapString& s) { s.Substring(4, 9, s); }, "ef"},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        HeapString s(c.initial);
        c.edit(s);
        EXPECT_EQ(s.View(), c.expected);
        EXPECT_EQ(s.Length(), static_cast<int>(c.expected.size()));
        // The byte at Length must be NUL after every edit, so Data can serve as a C string.
        EXPECT_EQ(s.Data()[s.Length()], '\0');
    }
}

// One search case: a label, the text searched, the search, and the index it must answer.
struct FindCase {
    const char* name;
    const char* text;
    std::function<int(const HeapString&)> find;
    int expected;
};

TEST(HeapStringTest, SearchesAnswerIndexesOrMinusOne) {
    // Find is case-sensitive and takes a start index, and a start beyond the length answers -1.
    // ReverseFindChar never answers 0, so "/abc" and "/" give -1 even though '/' is there.
    // FindChar from 5 in a five-byte string finds nothing.
    const FindCase cases[] = {
        {"find", "abcabc", [](const HeapString& s) { return s.Find("bc"); }, 1},
        {"find from start", "abcabc", [](const HeapString& s) { return s.Find("bc", 2); }, 4},
        {"find case-sensitive", "abcabc", [](const HeapString& s) { return s.Find("BC"); }, -1},
        {"find missing", "abcabc", [](const HeapString& s) { return s.Find("cb"); }, -1},
        {"find start past end", "abc", [](const HeapString& s) { return s.Find("a", 9); }, -1},
        {"find char", "a/b/c", [](const HeapString& s) { return s.FindChar('/'); }, 1},
        {"find char from", "a/b/c", [](const HeapString& s) { return s.FindChar('/', 2); }, 3},
        {"find char missing", "a/b/c", [](const HeapString& s) { return s.FindChar('x'); }, -1},
        {"find char from end", "a/b/c", [](const HeapString& s) { return s.FindChar('c', 5); }, -1},
        {"reverse find", "a/b/c", [](const HeapString& s) { return s.ReverseFindChar('/'); }, 3},
        {"reverse never index 0", "/abc",
         [](const HeapString& s) { return s.ReverseFindChar('/'); }, -1},
        {"reverse short", "/", [](const HeapString& s) { return s.ReverseFindChar('/'); }, -1},
        {"reverse empty", "", [](const HeapString& s) { return s.ReverseFindChar('/'); }, -1},
        {"first of", "name.ext/x", [](const HeapString& s) { return s.FindFirstOf("/."); }, 4},
        {"first of none", "name", [](const HeapString& s) { return s.FindFirstOf("/."); }, -1},
    };
    for (const FindCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each search runs on a temporary built from the text.
        EXPECT_EQ(c.find(HeapString(c.text)), c.expected);
    }
}

TEST(HeapStringTest, CopiesOwnTheirBytes) {
    HeapString original("path/name");
    // Appending to the copy leaves the original unchanged, and the two Data pointers differ, so
    // each string has its own buffer.
    HeapString copy(original);
    copy.Append(".txt");
    EXPECT_EQ(original, std::string_view("path/name"));
    EXPECT_EQ(copy, std::string_view("path/name.txt"));
    EXPECT_NE(original.Data(), copy.Data());

    HeapString moved(std::move(copy));
    EXPECT_EQ(moved, std::string_view("path/name.txt"));
    // The moved-from string is left empty, with a Data that is an empty C string rather than null.
    EXPECT_EQ(copy.Length(), 0);
    EXPECT_STREQ(copy.Data(), "");

    // The length-taking constructor keeps the embedded NUL, so Length is 3 and 'b' is found at 2
    // instead of the text stopping after "a".
    const HeapString withNul("a\0b", 3);
    EXPECT_EQ(withNul.Length(), 3);
    EXPECT_EQ(withNul.FindChar('b'), 2);
}

} // namespace
