// The latent ideal rating of one examinee on one item, drawn from its full
// conditional given the proficiency and every rater's score.
#pragma once

#include "records.hpp"
#include "sampler_state.hpp"

namespace ratermode {

// Draws the category c in 0..ncat-1 of item q with probability proportional
//   P[c] * prod over raters k with a score x_k of T_k(c, x_k) / RS_k(c),
// where P is the partial credit probability at theta, T_k = kernels[k] is
// rater k's kernel in the mode in which that rater scores the item, and
// RS_k(c) the sum of row c of T_k over the item's ncat columns. scores holds
// the nrater scores (ncat = no score). One uniform. If every weight is 0
// the cumulative posterior is not a number and the draw yields 0.
int draw_lat_resp(const hrm::Quest& item, double theta, int nrater, const int* scores, const hrm::Mat<double>* kernels,
                  LatentWork& work);

}  // namespace ratermode
