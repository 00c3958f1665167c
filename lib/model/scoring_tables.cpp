/*
 * Turns the ratings into flat index lists once, so that a refill touches only the normalised
 * tables those indices point into. Each rating appends one index, and closing an answer records
 * where its entries end, so an unrated answer still gets an empty range. Ratings with the same
 * kernel and category count share one table.
 */
#include "scoring_tables.hpp"

#include <cstddef>

namespace hrm {

ScoringTables make_scoring_tables(int maxncat, int nkernels) {
    ScoringTables t;
    t.maxncat = maxncat;
    t.first.push_back(0);
    t.table_at.assign(static_cast<std::size_t>(nkernels) * (maxncat + 1), -1);
    return t;
}

void add_scoring(ScoringTables& t, int kernel, int ncat, int x) {
    // A reference, so numbering a new table also records it for later ratings; the vectors grown
    // below are other ones, and it stays valid.
    int& slot = t.table_at[static_cast<std::size_t>(kernel) * (t.maxncat + 1) + ncat];
    if (slot < 0) {
        slot = static_cast<int>(t.kernel_of.size());
        t.kernel_of.push_back(kernel);
        t.ncat_of.push_back(ncat);
        t.norm.resize(t.norm.size() + static_cast<std::size_t>(t.maxncat) * t.maxncat, 0.0);
    }
    // With maxncat = 4, score 3 in table 2 is stored as 2 * 16 + 3 = 35; row c lies 4 * c further
    // on.
    t.at.push_back(static_cast<long>(slot) * t.maxncat * t.maxncat + x);
}

void end_answer(ScoringTables& t) { t.first.push_back(static_cast<int>(t.at.size())); }

ScoringTables make_scoring_tables(const Ratings& ratings, int maxncat) {
    ScoringTables t = make_scoring_tables(maxncat, ratings.nrater * ratings.nmode);
    for_each_answer(
        ratings, [&](const Rating& g) { add_scoring(t, ratings.kernel_of(g), ratings.ncat[g.item], g.score); },
        [&](int, int) { end_answer(t); });
    return t;
}

void fill_scoring_tables(ScoringTables& t, const Mat<double>* kernels) {
    const int K = t.maxncat;
    for (std::size_t s = 0; s < t.kernel_of.size(); ++s) {
        const Mat<double>& T = kernels[t.kernel_of[s]];
        const int n = t.ncat_of[s];
        double* out = t.norm.data() + s * static_cast<std::size_t>(K) * K;
        for (int c = 0; c < n; ++c) {
            const double* row = T.elem + static_cast<long>(c) * T.ncol;
            // Summing over the item's own n categories, not K, makes each row add up to 1 over the
            // scores that item can get.
            double sum = 0.0;
            for (int x = 0; x < n; ++x)
                sum += row[x];
            for (int x = 0; x < n; ++x)
                out[c * K + x] = row[x] / sum;
        }
    }
}

}  // namespace hrm
