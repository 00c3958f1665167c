// gradex-mc's location move (item_moves.hpp) for one item, rated or
// multiple-choice alike, serially, as the unit tests call it.
#pragma once

#include "records.hpp"

namespace mixed {

// Log acceptance ratio of moving item's location to beta_new, on the n
// responses (a response of ncat or more is missing) at proficiencies theta,
// with a normal prior (kTuning.location.prior_var) on the location.
double beta_log_ratio(int n, hrm::Quest item, double beta_new, const double* theta, const int* responses);

// Normal random-walk move of item.beta (standard deviation scale). Draws one
// rnorm, then one uniform, whatever the data. Returns whether the move was
// accepted.
bool update_beta(int n, hrm::Quest& item, const double* theta, const int* responses, double scale);

}  // namespace mixed
