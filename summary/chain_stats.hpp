// Per-chain computations behind the report's convergence pictures: rank
// histograms of the pooled draws, autocorrelations by lag, the correlation
// of two parameters and a parameter's constancy.
#pragma once

#include <span>
#include <vector>

namespace report {

using Chains = std::vector<std::span<const double>>;

// Every chain's counts of the ranks of the pooled draws (ties share their
// average rank) in `bins` equal bins of 1 .. N (Vehtari et al. 2021's rank
// plot). Empty when a draw is not finite or there are none.
std::vector<std::vector<long>> rank_counts(const Chains& chains, int bins);

// Every chain's autocorrelations at lags 0 .. max_lag (fewer for a short
// chain); empty for a chain with no spread or a draw that is not finite.
std::vector<std::vector<double>> chain_autocorrelations(const Chains& chains, long max_lag);

// Pearson's correlation of two parameters over all their draws (NaN when
// either has no spread or a draw is not finite).
double correlation(const Chains& x, const Chains& y);

// True when there is at least one draw and every draw equals the first.
bool is_constant(const Chains& chains);

}  // namespace report
