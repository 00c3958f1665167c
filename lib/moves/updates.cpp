/*
 * Draws the variance from squared deviations about the incoming mean, then, if asked, the mean
 * given that new variance.
 */
#include "updates.hpp"

#include <cmath>

#include "random.hpp"

namespace hrm {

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
        // The data mean m is shrunk towards 0: with n = 4, v = 10 and var = 10 its weight is 40 /
        // 50 = 0.8.
        mean = v * n * m / (var + v * n) + z * std::sqrt(v * var / (var + v * n));
    }
}

}  // namespace hrm
