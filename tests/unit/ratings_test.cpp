#include "ratings.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "scoring_tables.hpp"

using namespace hrm;

namespace {

// Three examinees, two items (3 and 4 categories), three raters, two mode
// codes: examinee 1 has no rating of item 0, rater 1 rates item 1 alone.
Ratings tiny() {
    Ratings r;
    r.nexaminee = 3;
    r.nrater = 3;
    r.nmode = 2;
    r.ncat = {3, 4};
    r.given = {{0, 0, 0, 2, 1}, {0, 0, 2, 1, 1}, {0, 1, 1, 3, 1}, {1, 1, 0, 0, 1},
               {1, 1, 1, 2, 1}, {2, 0, 2, 0, 1}, {2, 1, 2, 1, 1}};
    return r;
}

// Every layout holds exactly the ratings given: each rater's table (the
// item's ncat where it gave no score), its rated rows, and the answers,
// including those without a rating, in examinee then item order.
TEST(Ratings, EveryLayoutHoldsTheRatingsGivenAndNothingElse) {
    const Ratings r = tiny();
    Storage storage{AssertSite{"test", 0, 0}};
    const std::vector<Mat<int>> tables = make_rater_tables(r, storage);
    const int expect[3][6] = {{2, 4, 3, 0, 3, 4}, {3, 3, 3, 2, 3, 4}, {1, 4, 3, 4, 0, 1}};  // (examinee, item)
    ASSERT_EQ(tables.size(), 3u);
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(tables[k].elem[i], expect[k][i]) << "rater " << k << ", cell " << i;

    const std::vector<RatedRows> rows = make_rated_rows(r);
    EXPECT_EQ(rows[0].first, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(rows[0].rows, (std::vector<int>{0, 1}));
    EXPECT_EQ(rows[1].first, (std::vector<int>{0, 0, 2}));
    EXPECT_EQ(rows[1].rows, (std::vector<int>{0, 1}));
    EXPECT_EQ(rows[2].first, (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(rows[2].rows, (std::vector<int>{0, 2, 2}));

    std::vector<int> answer_sizes;
    int n = 0;
    for_each_answer(r, [&](const Rating&) { ++n; }, [&](int, int) {
        answer_sizes.push_back(n);
        n = 0;
    });
    EXPECT_EQ(answer_sizes, (std::vector<int>{2, 1, 0, 2, 1, 1}));

    // A rating's kernel is rater * nmode + mode; each (kernel, ncat) has one table.
    const ScoringTables t = make_scoring_tables(r, 4);
    EXPECT_EQ(t.first, (std::vector<int>{0, 2, 3, 3, 5, 6, 7}));
    EXPECT_EQ(t.kernel_of, (std::vector<int>{1, 5, 3, 1, 5}));
    EXPECT_EQ(t.ncat_of, (std::vector<int>{3, 3, 4, 4, 4}));
}

// A record filled in another order (item by item, say) is put in the
// record's order.
TEST(Ratings, SortPutsTheRatingsInExamineeItemRaterOrder) {
    const Ratings ordered = tiny();
    Ratings r = ordered;
    std::reverse(r.given.begin(), r.given.end());
    std::swap(r.given[1], r.given[4]);
    sort_ratings(r);
    ASSERT_EQ(r.given.size(), ordered.given.size());
    for (std::size_t i = 0; i < r.given.size(); ++i) {
        EXPECT_EQ(r.given[i].examinee, ordered.given[i].examinee);
        EXPECT_EQ(r.given[i].item, ordered.given[i].item);
        EXPECT_EQ(r.given[i].rater, ordered.given[i].rater);
        EXPECT_EQ(r.given[i].score, ordered.given[i].score);
    }
}

}  // namespace
