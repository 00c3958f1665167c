/*
 * Redraws the population's mean and variance with the proficiencies fixed, then rewrites the
 * coordinates that depend on them.
 */
#include "population_draw.hpp"

#include <cmath>

#include "updates.hpp"

namespace hrm {

void draw_population_given_proficiencies(const CollapsedDensity& d, double* q, std::vector<double>& theta) {
    const DensityLayout& at = d.at;
    const int n = d.nresp;
    double mean = at.mu >= 0 ? q[at.mu] : d.form.mean;
    double var = std::exp(q[at.log_var]);
    const double sigma = std::sqrt(var);
    theta.resize(static_cast<std::size_t>(n));
    // theta is recovered with the old mean and sigma, before update_var replaces them; z is formed
    // again from the new ones, so theta itself stays put.
    for (int r = 0; r < n; ++r)
        theta[r] = d.noncentred ? mean + sigma * q[r] : q[r];
    const PopulationPrior prior{d.form.var_shape, at.mu >= 0, d.form.mu_var, d.form.var_scale};
    update_var(n, theta.data(), mean, var, prior);
    if (at.mu >= 0)
        q[at.mu] = mean;
    q[at.log_var] = std::log(var);
    if (d.noncentred) {
        const double inv_sigma = 1.0 / std::sqrt(var);
        for (int r = 0; r < n; ++r)
            q[r] = (theta[r] - mean) * inv_sigma;
    }
}

}  // namespace hrm
