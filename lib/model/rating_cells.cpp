/*
 * Flattens the ratings of all raters into parallel arrays, one entry per rating, so that
 * refreshing the cells is a single indexed pass. The layout is built on the first fill and fixes
 * where each ideal rating sits and which score goes with it; later fills read those arrays and
 * rewrite only the cells.
 */
#include "rating_cells.hpp"

namespace hrm {

namespace {

void lay_out(RatingCells& c, const std::vector<RatedRows>& rows, const std::vector<Mat<int>>& ratings,
             const Mat<int>& latmat) {
    // A running sum of rating counts: raters with 5 and 3 ratings give start = 0, 5, 8, and the
    // last entry sizes the arrays.
    c.start.assign(rows.size() + 1, 0);
    for (std::size_t r = 0; r < rows.size(); ++r)
        c.start[r + 1] = c.start[r] + static_cast<long>(rows[r].rows.size());
    const std::size_t n = static_cast<std::size_t>(c.start.back());
    c.lat_at.clear();
    c.lat_at.reserve(n);
    c.score.clear();
    c.score.reserve(n);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const RatedRows& rr = rows[r];
        // Written as q + 1 < size so that an empty first gives no passes; size() - 1 would wrap
        // around.
        for (std::size_t q = 0; q + 1 < rr.first.size(); ++q)
            for (int j = rr.first[q]; j < rr.first[q + 1]; ++j) {
                const long e = rr.rows[j];
                c.lat_at.push_back(e * latmat.ncol + static_cast<long>(q));
                c.score.push_back(ratings[r].elem[e * ratings[r].ncol + static_cast<long>(q)]);
            }
    }
    c.cell.assign(n, 0);
}

}  // namespace

double rating_cell_bytes(const std::vector<RatedRows>& rows) {
    double n = 0.0;
    for (const RatedRows& r : rows)
        n += static_cast<double>(r.rows.size());
    return n * static_cast<double>(sizeof(long) + 2 * sizeof(int)) + 8.0 * static_cast<double>(rows.size() + 1);
}

void fill_rating_cells(RatingCells& c, const std::vector<RatedRows>& rows, const std::vector<Mat<int>>& ratings,
                       const Mat<int>& latmat, int k, WorkerPool& pool) {
    // A fresh record has an empty start, which can never match, so the first call lays the cells
    // out.
    if (c.start.size() != rows.size() + 1)
        lay_out(c, rows, ratings, latmat);
    const long* lat_at = c.lat_at.data();
    const int* score = c.score.data();
    const int* lat = latmat.elem;
    int* cell = c.cell.data();
    // Each index writes its own cell and reads only shared input. With k = 5, ideal rating 2 and
    // score 3 give cell 13.
    for_blocks(pool, static_cast<int>(c.cell.size()), [&](int begin, int end) {
        for (int i = begin; i < end; ++i)
            cell[i] = lat[lat_at[i]] * k + score[i];
    });
}

}  // namespace hrm
