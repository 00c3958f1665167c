// The one progress line of a fit: "sweep 120 of 1000 in 4 chains, 165
// sweeps/s, 21s left": the slowest chain's sweep, the sweeps per second of
// all chains together, and the time the sweeps left in every chain take at
// that rate. Drawn like a run's line (progress.hpp).
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "progress.hpp"

namespace hrm {

std::string fit_progress_text(const std::vector<int>& done, int total, double seconds);

// Redraws p's line for the chains' sweeps done, at most four times a second.
void show_fit_progress(Progress& p, const std::vector<int>& done, std::chrono::steady_clock::time_point now);

}  // namespace hrm
