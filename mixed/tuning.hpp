// Every constant of gradex-mc's sampler on one screen, in both modes: the
// proposal scales and the prior variances, then what the fast-mixing mode
// adds. The population prior is kMixedFormat.population. The fast mode
// starts its adapted scales at these and judges every move on these priors,
// so both modes sample one posterior.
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
    // The fast-mixing mode's own: its proficiency walks and level move.
    hrm::FastTuning fast;
};

inline constexpr Tuning kTuning{
    .steps = {.theta_scale = 1.5, .step_scale = 0.2, .step_prior_var = 3.0},
    .location = {.scale = 0.05, .prior_var = 10.0},
    .raters = {.phi_scale = 0.05, .psi_scale = 0.1, .prior_var = 10.0},
    // With tens of multiple-choice items the proficiency walks are the
    // largest part of the fast sweep, so one, as in the default.
    .fast = {.proficiency_moves = 1, .level_scale = 0.05, .level_slope = 1.0},
};

}  // namespace mixed
