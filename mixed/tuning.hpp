// Every constant of gradex-mc's sampler on one screen: the proposal scales
// and the prior variances. The adaptive proposal mode varies exactly the
// scales.
#pragma once

#include "variants.hpp"

namespace mixed {

struct Tuning {
    // Proficiencies and item steps; item locations (rated and
    // multiple-choice items alike).
    hrm::StepTuning steps;
    hrm::LocationTuning location;
    // Rater shifts phi and spreads psi, one rater at a time (psi_scale is
    // also the spread of the psi move's Hastings densities).
    hrm::RaterTuning raters;
};

inline constexpr Tuning kTuning{
    .steps = {.theta_scale = 1.5, .step_scale = 0.2, .step_prior_var = 3.0},
    .location = {.scale = 0.05, .prior_var = 10.0},
    .raters = {.phi_scale = 0.05, .psi_scale = 0.1, .prior_var = 10.0},
};

}  // namespace mixed
