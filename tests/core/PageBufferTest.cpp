#include "core/PageBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

namespace {

constexpr size_t kHuge = size_t{2} << 20;

// Every size asked for gives at least that many bytes, all of them writable and kept, and never
// a whole huge page more than asked.
TEST(PageBufferTest, GivesAtLeastTheSizeAskedForAndKeepsEveryByte) {
    const size_t sizes[] = {1, 4096, kHuge - 1, kHuge, kHuge + 1, 5 * kHuge / 2};
    for (const size_t size : sizes) {
        SCOPED_TRACE("size " + std::to_string(size));
        PageBuffer buffer(size);
        ASSERT_NE(buffer.data(), nullptr);
        EXPECT_GE(buffer.size(), size);
        EXPECT_LT(buffer.size(), size + kHuge);
        for (size_t i = 0; i < buffer.size(); ++i)
            buffer.data()[i] = static_cast<char>(i * 7 + i / 4093);
        size_t wrong = 0;
        for (size_t i = 0; i < buffer.size(); ++i)
            wrong += buffer.data()[i] != static_cast<char>(i * 7 + i / 4093) ? 1 : 0;
        EXPECT_EQ(wrong, 0u);
    }
}

// An empty buffer holds nothing; a moved buffer takes the bytes along and leaves its source empty,
// and a buffer moved over another lets the other's memory go.
TEST(PageBufferTest, MovesTakeTheBytesAlong) {
    const PageBuffer empty(0);
    EXPECT_EQ(empty.data(), nullptr);
    EXPECT_EQ(empty.size(), 0u);

    PageBuffer first(10000);
    std::memcpy(first.data(), "first", 6);
    const char* const bytes = first.data();
    const size_t size = first.size();
    PageBuffer second(std::move(first));
    EXPECT_EQ(first.data(), nullptr);
    EXPECT_EQ(first.size(), 0u);
    EXPECT_EQ(second.data(), bytes);
    EXPECT_EQ(second.size(), size);
    EXPECT_STREQ(second.data(), "first");

    PageBuffer third(kHuge + 1);
    std::memcpy(third.data(), "third", 6);
    second = std::move(third);
    EXPECT_EQ(third.data(), nullptr);
    EXPECT_STREQ(second.data(), "third");
    EXPECT_GE(second.size(), kHuge + 1);
}

} // namespace
