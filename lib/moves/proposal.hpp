// The prior and Hastings terms of the random-walk moves of shifts (normal
// walk, normal prior) and spreads (log-normal walk, log-normal prior), one
// formula each for every estimator. Each adds its terms to a running log
// acceptance ratio r, one after another from the left, so a move that sums
// its terms on their own first passes r = 0 and adds the result.
#pragma once

namespace hrm {

// Candidate of a log-normal random walk: value * exp(scale * z).
double log_normal_candidate(double value, double scale, double z);

// Normal(0, var) prior ratio of moving cur to cand:
//   r + 0.5 cur^2 / var - 0.5 cand^2 / var.
double add_normal_prior(double r, double cur, double cand, double var);

// Prior ratio and Jacobian of moving a positive cur to cand when log value
// is normal(0, var), with lc = log cand and lp = log cur:
//   r + 0.5 lp^2 / var - 0.5 lc^2 / var - lc + lp.
double add_log_normal_prior(double r, double cur, double cand, double var);

// Hastings correction of the log-normal random walk with density spread sd:
//   r + log lognorm_dens(cur; lc, sd) - log lognorm_dens(cand; lp, sd).
double add_log_normal_hastings(double r, double cur, double cand, double sd);

}  // namespace hrm
