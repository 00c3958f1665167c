// What a gradient sampler needs of a posterior: the number of unconstrained
// coordinates and the log density with its gradient at a point q of them.
// Each estimator's model provides one (ratermode/nuts_density.hpp), together
// with the maps between its sampler state and q, so that a sampler works on
// q alone and the draws go through the estimator's own draw-line writers.
#pragma once

namespace hrm {

struct NutsTarget {
    int dim = 0;
    const void* model = nullptr;  // the estimator's model record, read by log_density_gradient
    // Log density at q (up to a constant that does not depend on q); writes
    // its gradient to grad[0..dim-1]. Not a finite number where the density
    // cannot be evaluated (a sampler treats that as a divergence). The sums
    // run in a fixed order: the same q gives the same bits on any number of
    // threads. Not reentrant for one model (the model holds its scratch).
    double (*log_density_gradient)(const void* model, const double* q, double* grad) = nullptr;
};

inline double log_density_gradient(const NutsTarget& t, const double* q, double* grad) {
    return t.log_density_gradient(t.model, q, grad);
}

}  // namespace hrm
