/*
 * Forms the candidate of a log-normal walk and the prior and Hastings terms that moves add to
 * their log acceptance ratio.
 */
#include "proposal.hpp"

#include <cmath>

#include "pcm.hpp"

namespace hrm {

double log_normal_candidate(double value, double scale, double z) { return value * std::exp(scale * z); }

double add_normal_prior(double r, double cur, double cand, double var) {
    return r + 0.5 * (cur * cur) / var - 0.5 * (cand * cand) / var;
}

double add_log_normal_prior(double r, double cur, double cand, double var) {
    const double lp = std::log(cur);
    const double lc = std::log(cand);
    // The closing - lc + lp is the log-normal density's 1 / value factor: from 1 to e with var 1
    // and r 0, the result is -0.5 - 1 = -1.5.
    return r + 0.5 * (lp * lp) / var - 0.5 * (lc * lc) / var - lc + lp;
}

double add_log_normal_hastings(double r, double cur, double cand, double sd) {
    const double lp = std::log(cur);
    const double lc = std::log(cand);
    return r + std::log(lognorm_dens(cur, lc, sd)) - std::log(lognorm_dens(cand, lp, sd));
}

}  // namespace hrm
