// The gradient sampler's own warnings, from each chain's nuts.out (one line
// an iteration: step size, tree depth, leapfrog steps, divergent 0/1,
// energy, acceptance), over the sweeps after the burn-in: divergent
// transitions, trajectories stopped by the largest tree depth, and a low
// energy Bayesian fraction of missing information (E-BFMI) per chain.
// Only folders whose run.json names the sampler "nuts" are read.
#pragma once

#include <string>
#include <vector>

#include "draws.hpp"

namespace summary {

struct SamplerStats {
    std::string dir;
    long iterations = 0;  // after the burn-in
    long divergent = 0;
    long at_max_depth = 0;
    double ebfmi = 0.0;  // NaN with fewer than 3 iterations
};

// Below this E-BFMI a chain's momentum draws explore its energies poorly.
inline constexpr double kLowEbfmi = 0.3;

// The statistics of one nuts.out over its lines burn .. burn + count - 1
// (0-based); false, with a reason, when the file is malformed or short.
bool read_sampler_stats(const std::string& dir, long burn, long count, SamplerStats& out, std::string& why);

// Every warning, one line each (empty when all is well or no chain ran
// the gradient sampler).
std::vector<std::string> sampler_warnings(const ChainSet& chains);

}  // namespace summary
