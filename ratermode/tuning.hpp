// Every constant of gradex's sampler on one screen, in both modes: the
// proposal scales, the prior variances and the rater groups, then what the
// fast-mixing mode adds. The population prior is kRaterMode.population. The
// fast mode starts its adapted scales at these and judges every move on
// these priors, so both modes sample one posterior.
#pragma once

#include "variants.hpp"

namespace ratermode {

struct Tuning {
    // Proficiencies and item steps; item locations, each moved against the
    // last item's.
    hrm::StepTuning steps;
    hrm::LocationTuning location;
    // Rater shifts phi and spreads psi, moved a group at a time: the scales
    // of every rater but those of the first group's phi, which have their own.
    hrm::RaterTuning raters;
    double phi_scale_first_group;
    double psi_hastings_sd;  // spread of the Hastings densities of the psi move (it cancels)
    // Mode shifts and spread factors.
    double mode_shift_scale;
    double mode_spread_scale;  // log-normal walk; also the spread of its Hastings densities
    double mode_prior_var;     // normal(0, v) prior of a shift and of a log spread factor
    // Raters 0..first_group_last form the first group, the others the
    // second (the state's RaterGroups, made from this bound, is what the
    // moves read).
    int first_group_last;
    // The fast-mixing mode's own: its proficiency walks and level move, and
    // the starting scale of its scale move.
    hrm::FastTuning fast;
    double scale_move_scale;
};

inline constexpr Tuning kTuning{
    .steps = {.theta_scale = 1.5, .step_scale = 0.2, .step_prior_var = 3.0},
    .location = {.scale = 0.15, .prior_var = 10.0},
    .raters = {.phi_scale = 0.01, .psi_scale = 0.01, .prior_var = 10.0},
    .phi_scale_first_group = 0.0125,
    .psi_hastings_sd = 0.1,
    .mode_shift_scale = 0.04,
    .mode_spread_scale = 0.04,
    .mode_prior_var = 9.0,
    .first_group_last = 6,
    // Each of the three proficiency walks costs one partial credit
    // evaluation per answer, a small part of the fast sweep, and three gave
    // the proficiencies (and with them the locations) about half as many
    // effective draws again per second as one.
    .fast = {.proficiency_moves = 3, .level_scale = 0.04, .level_slope = 1.0},
    .scale_move_scale = 0.01,
};

}  // namespace ratermode
