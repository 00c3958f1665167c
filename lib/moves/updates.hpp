// The population step both estimators run.
#pragma once

namespace hrm {

// How the two estimators' population steps differ.
struct PopulationPrior {
    double var_shape;       // inverse-gamma(var_shape, var_scale) prior on the variance
    bool draw_mean;         // also draw the mean
    double mean_prior_var;  // normal(0, v) prior of the mean when it is drawn
    double var_scale;
};

// Gibbs draw of the population variance (and, when prior.draw_mean, of the
// mean) of the n values x. Draws what rgamma consumes, then one rnorm when
// the mean is drawn.
void update_var(int n, const double* x, double& mean, double& var, PopulationPrior prior);

}  // namespace hrm
