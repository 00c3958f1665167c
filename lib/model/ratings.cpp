/*
 * Orders the list of ratings and derives two layouts per rater from it: a dense score table and a
 * compact list of rated examinees per item. The compact lists take their ascending order from the
 * list itself, so it must be sorted before they are built.
 */
#include "ratings.hpp"

#include <algorithm>
#include <tuple>

namespace hrm {

void sort_ratings(Ratings& ratings) {
    std::stable_sort(ratings.given.begin(), ratings.given.end(), [](const Rating& a, const Rating& b) {
        return std::tie(a.examinee, a.item, a.rater) < std::tie(b.examinee, b.item, b.rater);
    });
}

std::vector<Mat<int>> make_rater_tables(const Ratings& ratings, Storage& storage) {
    const int n = ratings.nexaminee, nq = ratings.nitem();
    std::vector<Mat<int>> tables(static_cast<std::size_t>(ratings.nrater));
    for (Mat<int>& t : tables) {
        t.Mat2(storage, n, nq);
        // Mat2 leaves the elements unset, so each entry first gets ncat[q], one past the last
        // valid score; the ratings given then overwrite theirs.
        for (int e = 0; e < n; ++e)
            for (int q = 0; q < nq; ++q)
                t.elem[static_cast<long>(e) * nq + q] = ratings.ncat[q];
    }
    for (const Rating& r : ratings.given)
        tables[r.rater].elem[static_cast<long>(r.examinee) * nq + r.item] = r.score;
    return tables;
}

std::vector<RatedRows> make_rated_rows(const Ratings& ratings) {
    const int nq = ratings.nitem();
    std::vector<RatedRows> rows(static_cast<std::size_t>(ratings.nrater));
    // Count each (rater, item), then place the examinees, which the record
    // holds in ascending order.
    for (RatedRows& r : rows)
        r.first.assign(static_cast<std::size_t>(nq) + 1, 0);
    // Item q is counted at q + 1 so that the running sum turns counts into starts: counts 2, 0, 3
    // give first = 0, 2, 2, 5, where item 1's run is empty.
    for (const Rating& g : ratings.given)
        ++rows[g.rater].first[g.item + 1];
    for (RatedRows& r : rows) {
        for (int q = 0; q < nq; ++q)
            r.first[q + 1] += r.first[q];
        r.rows.resize(static_cast<std::size_t>(r.first[nq]));
    }
    // A write cursor for each rater and item, kept apart because first must still hold the starts
    // when it is returned.
    std::vector<std::vector<int>> next(rows.size());
    for (std::size_t k = 0; k < rows.size(); ++k)
        next[k].assign(rows[k].first.begin(), rows[k].first.end() - 1);
    for (const Rating& g : ratings.given)
        rows[g.rater].rows[next[g.rater][g.item]++] = g.examinee;
    return rows;
}

}  // namespace hrm
