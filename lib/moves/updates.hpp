// Proficiency, step and population steps run by both estimators.
#pragma once

#include "records.hpp"

namespace hrm {

// Random-walk Metropolis move of one proficiency (scale 1.5) under the
// normal population prior, on the examinee's nitem responses (a response
// equal to the item's ncat is missing). Draws one rnorm, then one uniform.
void update_theta(int nitem, const Quest* items, double& theta, double mean, double var, const int* resp);

// Metropolis moves of steps 0..ncat-3 of item q in turn (scale 0.2, normal
// prior of variance 3 on the moved step); the last step absorbs each move,
// so the sum of the steps never changes. Per moved step one rnorm, then one
// uniform; a two-category item draws nothing.
void update_gamma(int nresp, Quest& q, const double* theta, const int* resp);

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
