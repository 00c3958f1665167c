// One proficiency's or one item's steps' moves on their own, serially, as
// the examinee phase and the item loop make them inside a sweep: what the
// unit tests of those moves call.
#pragma once

#include "records.hpp"
#include "variants.hpp"

namespace hrm {

// Random-walk Metropolis move of one proficiency (scale t.theta_scale)
// under the normal population prior, on the examinee's nitem responses (a
// response equal to the item's ncat is missing). Draws one rnorm, then one
// uniform.
void update_theta(int nitem, const Quest* items, double& theta, double mean, double var, const int* resp,
                  const StepTuning& t);

// Metropolis moves of steps 0..ncat-3 of item q in turn (scale
// t.step_scale, normal prior of variance t.step_prior_var on the moved
// step); the last step absorbs each move, so the sum of the steps never
// changes. Per moved step one rnorm, then one uniform; a two-category item
// draws nothing.
void update_gamma(int nresp, Quest& q, const double* theta, const int* resp, const StepTuning& t);

}  // namespace hrm
