// The scores the rater and mode moves judge a candidate kernel on: every
// score given, beside the examinees' current ideal ratings.
#pragma once

#include "command_line.hpp"
#include "input.hpp"
#include "rater_likelihood.hpp"
#include "rating_cells.hpp"
#include "records.hpp"

namespace ratermode {

// What the rater and mode moves read.
struct RatedScores {
    const RaterData& data;
    const hrm::Mat<int>& latmat;     // the ideal ratings, nresp x nquest
    const hrm::RatingCells& cells;   // filled from them for this sweep's rater moves
    const RunSize& size;
};

// The scores rater k gave on item q, beside the examinees' ideal ratings.
inline hrm::RatingColumn scores_of(const RatedScores& r, int k, int q) {
    const hrm::Mat<int>& scores = r.data.rater_ratings[k];
    const hrm::RatingColumn col = hrm::with_rows(
        {scores.elem + q, scores.ncol, r.latmat.elem + q, r.latmat.ncol, scores.nrow}, r.data.rated_rows[k], q);
    return hrm::with_cells(col, r.cells, r.data.rated_rows[k], k, q);
}

}  // namespace ratermode
