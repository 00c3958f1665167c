// The ratings given: one entry for every score a rater gave, with the
// counts that place them. Each estimator's reader fills this record once,
// as it reads; every layout the moves read the ratings through (each
// rater's score table and rated rows here, the latent draws' scoring tables,
// the fast mode's rated answers) is built from it by the shared library, so
// that a reader of another input form fills this record and nothing else.
#pragma once

#include <vector>

#include "rater_likelihood.hpp"
#include "records.hpp"

namespace hrm {

struct Rating {
    int examinee;  // 0..nexaminee-1
    int item;      // rated item, 0..nitem()-1
    int rater;     // 0..nrater-1
    int score;     // 0..ncat[item]-1
    int mode;      // mode code of the (item, rater) pair, 1..nmode-1 (0 where the estimator has no modes)
};

struct Ratings {
    int nexaminee = 0;
    int nrater = 0;
    int nmode = 1;              // mode codes 0..nmode-1: a rating's kernel is rater * nmode + mode
    std::vector<int> ncat;      // categories of each rated item (score ncat[q] means "no score" in a table)
    std::vector<Rating> given;  // ascending by examinee, then item, then rater; each triple once

    int nitem() const { return static_cast<int>(ncat.size()); }
    int kernel_of(const Rating& r) const { return r.rater * nmode + r.mode; }
};

// Puts the ratings in the record's order (examinee, then item, then
// rater), for a reader whose input lists them in another; the reader's own
// order of equal triples is kept, so that it can refuse a repeated one.
void sort_ratings(Ratings& ratings);

// Rater k's scores, an nexaminee x nitem table for each rater in rater
// order, ncat[q] where the rater gave item q no score.
std::vector<Mat<int>> make_rater_tables(const Ratings& ratings, Storage& storage);

// Rater k's rated examinees on each item, for each rater in rater order.
std::vector<RatedRows> make_rated_rows(const Ratings& ratings);

// Calls add(rating) for every rating of examinee e on item q, in rater
// order, then end(e, q), for every examinee e and rated item q in order.
template <typename Add, typename End>
void for_each_answer(const Ratings& ratings, Add add, End end) {
    std::size_t i = 0;
    const std::size_t n = ratings.given.size();
    for (int e = 0; e < ratings.nexaminee; ++e)
        for (int q = 0; q < ratings.nitem(); ++q) {
            for (; i < n && ratings.given[i].examinee == e && ratings.given[i].item == q; ++i)
                add(ratings.given[i]);
            end(e, q);
        }
}

}  // namespace hrm
