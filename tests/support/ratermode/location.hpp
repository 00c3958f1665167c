// gradex's paired location move (item_moves.hpp) on one pair of items,
// serially, as the unit tests call it. The item locations keep a fixed sum:
// each move raises one item's location and lowers the last item's by the
// same amount.
#pragma once

#include "records.hpp"

namespace ratermode {

// One joint random-walk Metropolis move (normal walk of standard deviation
// scale) of a.beta by +d and b.beta by -d, under a normal prior
// (kTuning.location.prior_var) on a's location only, on the responses of
// every examinee whose response to a is not missing (resp_b must then be a
// category of b). One rnorm, then one uniform. Returns whether the move was
// accepted.
bool update_beta_cons(int nresp, hrm::Quest& a, hrm::Quest& b, const double* theta, const int* resp_a,
                      const int* resp_b, double scale);

}  // namespace ratermode
