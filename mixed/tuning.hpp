// Every constant of gradex-mc's sampler on one screen: the proposal scales
// and the prior variances. The adaptive proposal mode varies exactly the
// scales.
#pragma once

namespace mixed {

struct Tuning {
    // Proficiencies and item steps (the shared steps of the library).
    double theta_scale;     // normal random walk of a proficiency
    double step_scale;      // normal random walk of an item step
    double step_prior_var;  // normal(0, v) prior of a moved step
    // Item locations, rated and multiple-choice alike.
    double location_scale;
    double location_prior_var;
    // Rater shifts phi and spreads psi, one rater at a time.
    double phi_scale;        // normal walk of phi
    double psi_scale;        // log-normal walk of psi; also the spread of its Hastings densities
    double rater_prior_var;  // normal(0, v) prior of phi and of log psi
};

inline constexpr Tuning kTuning{
    .theta_scale = 1.5,
    .step_scale = 0.2,
    .step_prior_var = 3.0,
    .location_scale = 0.05,
    .location_prior_var = 10.0,
    .phi_scale = 0.05,
    .psi_scale = 0.1,
    .rater_prior_var = 10.0,
};

}  // namespace mixed
