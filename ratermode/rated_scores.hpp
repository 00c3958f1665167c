// The scores one rater gave on one item, as the rater and mode moves judge
// a candidate kernel on them.
#pragma once

#include "input.hpp"
#include "rater_likelihood.hpp"
#include "rating_cells.hpp"
#include "state.hpp"

namespace ratermode {

// The scores rater k gave on item q, beside the examinees' ideal ratings.
inline hrm::RatingColumn scores_of(const SamplerState& s, const RaterData& data, int k, int q) {
    const hrm::Mat<int>& scores = data.rater_ratings[k];
    const hrm::RatingColumn col = hrm::with_rows(
        {scores.elem + q, scores.ncol, s.par.latmat.elem + q, s.par.latmat.ncol, scores.nrow}, data.rated_rows[k], q);
    return hrm::with_cells(col, s.work.examinees.cells, data.rated_rows[k], k, q);
}

}  // namespace ratermode
