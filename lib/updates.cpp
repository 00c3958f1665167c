#include "updates.hpp"

#include <cmath>

#include "metropolis.hpp"
#include "pcm.hpp"
#include "random.hpp"

namespace hrm {

void update_theta(int nitem, const Quest* items, double& theta, double mean, double var, const int* resp) {
    const double z = rnorm();
    const double c = theta + 1.5 * z;
    double l_cur = 0.0;
    double l_new = 0.0;
    for (int i = 0; i < nitem; ++i) {
        if (resp[i] == items[i].ncat)
            continue;
        l_cur += std::log(prob_calc(items[i], theta, resp[i]));
        l_new += std::log(prob_calc(items[i], c, resp[i]));
    }
    const double dc = c - mean;
    const double dt = theta - mean;
    const double r = (-(dc * dc) * 0.5 / var) + l_new - l_cur - (-(dt * dt) * 0.5 / var);
    if (metropolis_accept(r))
        theta = c;
}

// Log-likelihood of item q's responses at the current steps (missing skipped).
static double item_loglik(int nresp, Quest q, const double* theta, const int* resp) {
    double l = 0.0;
    for (int e = 0; e < nresp; ++e) {
        if (resp[e] == q.ncat)
            continue;
        l += std::log(prob_calc(q, theta[e], resp[e]));
    }
    return l;
}

void update_gamma(int nresp, Quest& q, const double* theta, const int* resp) {
    const int last = q.ncat - 2;  // the step that absorbs every move
    // The current steps' likelihood is the previous move's L_new when that
    // move was accepted and its L_cur when not: the same sums of the same
    // terms, so carrying it over gives the same bits as recomputing it.
    double l_cur = q.ncat > 2 ? item_loglik(nresp, q, theta, resp) : 0.0;
    for (int j = 0; j < q.ncat - 2; ++j) {
        const double z = rnorm();
        const double d = 0.2 * z;
        const double cur_j = q.gamma[j];
        const double cur_last = q.gamma[last];
        // The candidate differs in two entries only: evaluate it in the item's
        // own step vector and put the current values back if it is rejected.
        q.gamma[j] = cur_j + d;
        q.gamma[last] = cur_last - d;
        const double l_new = item_loglik(nresp, q, theta, resp);
        const double cand_j = q.gamma[j];
        const double r = l_new + (-0.5 * (cand_j * cand_j) / 3.0) - l_cur - (-0.5 * (cur_j * cur_j) / 3.0);
        if (metropolis_accept(r)) {
            l_cur = l_new;
        } else {
            q.gamma[j] = cur_j;
            q.gamma[last] = cur_last;
        }
    }
}

void update_var(int n, const double* x, double& mean, double& var, PopulationPrior prior) {
    double ss = 0.0;
    double m = 0.0;
    for (int i = 0; i < n; ++i) {
        const double d = x[i] - mean;
        ss += d * d;
        m += x[i] / n;
    }
    const double g = rgamma(n / 2.0 + prior.var_shape);
    var = (ss * 0.5 + 1.0) / g;
    if (prior.draw_mean) {
        const double z = rnorm();
        mean = 10.0 * n * m / (var + 10.0 * n) + z * std::sqrt(10.0 * var / (var + 10.0 * n));
    }
}

}  // namespace hrm
