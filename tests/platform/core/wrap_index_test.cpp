// A wrapped index walks a list round in either direction.
#include <gtest/gtest.h>

#include "platform/core/math.h"

namespace {

TEST(WrapIndex, BringsAnyIndexIntoTheListByWholeTurns) {
    struct Case {
        int index, count, expected;
    };
    const Case cases[] = {{0, 4, 0}, {3, 4, 3}, {4, 4, 0}, {9, 4, 1}, {-1, 4, 3}, {-4, 4, 0}, {-9, 4, 3}, {7, 1, 0}, {-7, 1, 0}};
    for (const Case& c : cases) {
        int reference = c.index;  // walked one step at a time, as a player turns a page
        while (reference < 0) reference += c.count;
        while (reference >= c.count) reference -= c.count;
        EXPECT_EQ(engine::wrapIndex(c.index, c.count), c.expected) << c.index << " of " << c.count;
        EXPECT_EQ(reference, c.expected) << c.index << " of " << c.count;
    }
}

}  // namespace
