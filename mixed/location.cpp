/*
 * Moves one item's location by a normal random walk, judging each candidate on all the item's
 * answers with the proficiencies held fixed.
 */
#include "location.hpp"

#include <cmath>

#include "metropolis.hpp"
#include "pcm.hpp"
#include "random.hpp"

namespace mixed {

using namespace hrm;

double beta_log_ratio(int n, Quest item, double beta_new, const double* theta, const int* responses) {
    Quest candidate = item;
    candidate.beta = beta_new;
    double l_cur = 0.0;
    double l_new = 0.0;
    for (int i = 0; i < n; ++i) {
        const int x = responses[i];
        // A code of ncat or more is a missing answer and adds to neither sum.
        if (x >= item.ncat)
            continue;
        l_cur += std::log(prob_calc(item, theta[i], x));
        l_new += std::log(prob_calc(candidate, theta[i], x));
    }
    // Normal prior with variance 10; its constant cancels in the difference. Going from 0 to 1
    // costs 0.05.
    const double q_cur = -(std::pow(item.beta, 2.0) * 0.5) / 10;
    const double q_new = -(std::pow(beta_new, 2.0) * 0.5) / 10;
    return ((q_new + l_new) - q_cur) - l_cur;
}

void update_beta(int n, Quest& item, const double* theta, const int* responses) {
    const double beta_new = rnorm() * 0.05 + item.beta;
    if (metropolis_accept(beta_log_ratio(n, item, beta_new, theta, responses)))
        item.beta = beta_new;
}

}  // namespace mixed
