// The density the sampler explores: its log (up to a constant) and gradient
// at a point of the unconstrained space, written by the model.
#pragma once

namespace hrm {

struct NutsTarget {
    int dim;
    const void* model;
    // log density at q (dim values), its gradient into grad (dim values).
    double (*log_density_gradient)(const void* model, const double* q, double* grad);
};

}  // namespace hrm
