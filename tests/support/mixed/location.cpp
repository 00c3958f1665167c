/*
 * Computes the log acceptance ratio of a location move by direct summation, and separately runs
 * the move itself through the shared item code with its own scratch and worker pool.
 */
#include "location.hpp"

#include <cmath>

#include "item_moves.hpp"
#include "pcm.hpp"
#include "tuning.hpp"

namespace mixed {

using namespace hrm;

double beta_log_ratio(int n, Quest item, double beta_new, const double* theta, const int* responses) {
    // The copy differs from item in beta alone, so both sums below run over the same responses.
    Quest candidate = item;
    candidate.beta = beta_new;
    double l_cur = 0.0;
    double l_new = 0.0;
    for (int i = 0; i < n; ++i) {
        const int x = responses[i];
        if (x >= item.ncat)
            continue;
        // Logs are summed because a product of many probabilities would underflow to 0.
        l_cur += std::log(prob_calc(item, theta[i], x));
        l_new += std::log(prob_calc(candidate, theta[i], x));
    }
    return location_log_ratio(item.beta, beta_new, l_cur, l_new, kTuning.location.prior_var);
}

bool update_beta(int n, Quest& item, const double* theta, const int* responses, double scale) {
    ResponseLogLik ll = make_response_loglik(n, 1);
    WorkerPool serial;
    return location_move(n, item, theta, {responses, 1, 0}, scale, kTuning.location.prior_var, ll, serial);
}

}  // namespace mixed
