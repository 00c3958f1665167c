// The acceptance rule every Metropolis step shares.
#pragma once

#include <cmath>
#include <cstdlib>

namespace hrm {

// Accept exactly when u < exp(log_ratio): equality rejects, and a ratio that
// is not a number rejects (every comparison with NaN is false). For u below
// 1 (every uniform of the generator) and log_ratio >= 0, exp(log_ratio) >= 1
// decides without being computed; NaN fails that test and reaches the
// comparison, which rejects it.
inline bool accepts(double log_ratio, double u) {
    if (log_ratio >= 0.0 && u < 1.0)
        return true;
    return u < std::exp(log_ratio);
}

// Draws the one uniform of a Metropolis decision and applies the rule.
inline bool metropolis_accept(double log_ratio) {
    const double u = drand48();
    return accepts(log_ratio, u);
}

}  // namespace hrm
