// The log-table cell of every rating at the examinees' current ideal
// ratings, lat * k + x, refreshed once a sweep after the examinee phase (the
// only step that changes the ideal ratings) by all the pool's threads. The
// rater and mode moves then read one contiguous run of cells per rater and
// item instead of gathering each examinee's score and ideal rating from rows
// far apart; the cells are the very table positions they would compute, in
// the same order, so every sum keeps its bits.
#pragma once

#include <vector>

#include "rater_likelihood.hpp"
#include "records.hpp"
#include "worker_pool.hpp"

namespace hrm {

struct RatingCells {
    // Rater r's cells start at start[r]; its item q's run at that plus
    // rows[r].first[q], one cell per rated examinee in ascending order.
    std::vector<long> start;
    // Per cell, laid out once (the scores never change): where its ideal
    // rating is in the latent matrix, and its score.
    std::vector<long> lat_at;
    std::vector<int> score;
    std::vector<int> cell;
};

// The bytes the cells of these raters' ratings take once laid out.
double rating_cell_bytes(const std::vector<RatedRows>& rows);

// Sets every cell from the ideal ratings in columns 0..nquest-1 of latmat:
// rated examinee e of rater r on item q gets latmat(e, q) * k + ratings[r](e, q).
// The first call lays the cells out for rows, ratings and latmat's shape;
// later calls must pass the same ones.
void fill_rating_cells(RatingCells& c, const std::vector<RatedRows>& rows, const std::vector<Mat<int>>& ratings,
                       const Mat<int>& latmat, int k, WorkerPool& pool);

// The cells of rater r's ratings, item 0's first; none before the first
// fill (a move called on its own then reads the scores themselves).
inline const int* rater_cells(const RatingCells& c, int r) {
    return c.start.empty() ? nullptr : c.cell.data() + c.start[r];
}

// col with the cells of rater r's ratings of item q set, when filled.
inline RatingColumn with_cells(RatingColumn col, const RatingCells& c, const RatedRows& rows, int r, int q) {
    if (const int* cells = rater_cells(c, r))
        col.cells = cells + rows.first[q];
    return col;
}

}  // namespace hrm
