#include "updates.hpp"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "examinee_phase.hpp"
#include "item_moves.hpp"

#include "metropolis.hpp"
#include "pcm.hpp"
#include "random.hpp"

namespace hrm {

void update_theta(int nitem, const Quest* items, double& theta, double mean, double var, const int* resp) {
    const double z = rnorm();
    std::vector<double> l_cur(static_cast<std::size_t>(nitem), 0.0);
    std::vector<double> l_new(l_cur.size(), 0.0);
    for (int i = 0; i < nitem; ++i)
        if (resp[i] != items[i].ncat)
            l_cur[i] = std::log(prob_calc(items[i], theta, resp[i]));
    const double u = drand48();
    proficiency_move(nitem, items, theta, mean, var, resp, 1.5, z, u, l_cur.data(), l_new.data());
}

void update_gamma(int nresp, Quest& q, const double* theta, const int* resp) {
    ResponseLogLik ll = make_response_loglik(nresp, 1);
    WorkerPool serial;
    step_moves(nresp, q, theta, {resp, 1, 0}, 0.2, 3.0, ll, serial);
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
    var = (ss * 0.5 + prior.var_scale) / g;
    if (prior.draw_mean) {
        const double z = rnorm();
        const double v = prior.mean_prior_var;
        mean = v * n * m / (var + v * n) + z * std::sqrt(v * var / (var + v * n));
    }
}

}  // namespace hrm
