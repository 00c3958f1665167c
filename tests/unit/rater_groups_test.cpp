#include "rater_groups.hpp"

#include <gtest/gtest.h>

#include <vector>

using namespace hrm;

namespace {

// gradex's groups 0..6 and 7..nrater-1, and a cut into three, each rater
// in one group, and only each group's last rater absorbing.
TEST(RaterGroups, CutHoldsEveryRaterOnceAndFreesAllButEachGroupsLast) {
    struct Case {
        int nrater;
        std::vector<int> lasts;
        std::vector<int> group_of;
        std::vector<bool> free;
    };
    const Case cases[] = {
        {8, {6}, {0, 0, 0, 0, 0, 0, 0, 1}, {true, true, true, true, true, true, false, false}},
        {10, {6}, {0, 0, 0, 0, 0, 0, 0, 1, 1, 1}, {true, true, true, true, true, true, false, true, true, false}},
        {5, {0, 2}, {0, 1, 1, 2, 2}, {false, true, false, true, false}},
        {3, {}, {0, 0, 0}, {true, true, false}},
    };
    for (const Case& c : cases) {
        const RaterGroups g = cut_raters(c.nrater, c.lasts);
        EXPECT_EQ(g.group_of, c.group_of);
        ASSERT_EQ(g.groups.size(), c.lasts.size() + 1);
        EXPECT_EQ(g.groups.back().absorbing, c.nrater - 1);
        for (int k = 0; k < c.nrater; ++k)
            EXPECT_EQ(is_free_rater(g, k), c.free[k]) << "rater " << k;
    }
}

}  // namespace
