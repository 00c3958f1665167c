// Every constant of gradex-mc's sampler on one screen: the proposal scales
// and the prior variances. The adaptive proposal mode varies exactly the
// scales.
#pragma once

#include "variants.hpp"

namespace mixed {

struct Tuning {
    // Proficiencies, item steps and locations (rated and multiple-choice
    // items alike).
    hrm::StepTuning steps;
    // Rater shifts phi and spreads psi, one rater at a time.
    double phi_scale;        // normal walk of phi
    double psi_scale;        // log-normal walk of psi; also the spread of its Hastings densities
    double rater_prior_var;  // normal(0, v) prior of phi and of log psi
};

inline constexpr Tuning kTuning{
    .steps = {.theta_scale = 1.5,
              .step_scale = 0.2,
              .step_prior_var = 3.0,
              .location_scale = 0.05,
              .location_prior_var = 10.0},
    .phi_scale = 0.05,
    .psi_scale = 0.1,
    .rater_prior_var = 10.0,
};

}  // namespace mixed
