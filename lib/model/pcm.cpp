#include "pcm.hpp"

#include <cmath>

namespace hrm {

void cumsum(int n, const double* x, double* out) {
    // A running total adds x[0], x[1], ... in the same order as summing
    // each entry afresh, so it gives the same bits in linear time.
    double total = 0.0;
    for (int i = 0; i < n; ++i) {
        total += x[i];
        out[i] = total;
    }
}

void pcm(Quest q, double theta, double* prob) {
    // prob holds the unnormalised weights until the last loop.
    const double d = theta - q.beta;
    double c = 0.0;  // gamma[0] + ... + gamma[k-1]
    double total = 1.0;
    prob[0] = 1.0;
    for (int k = 1; k < q.ncat; ++k) {
        c += q.gamma[k - 1];
        prob[k] = std::exp(d * k - c);
        total += prob[k];
    }
    for (int k = 0; k < q.ncat; ++k)
        prob[k] = prob[k] / total;
}

double lognorm_dens(double x, double mu, double sigma) {
    const double s2 = sigma * sigma;
    const double d = std::log(x) - mu;
    const double e = std::exp(d * d * (-0.5) / s2);
    return e / (std::sqrt(6.283185307179586) * x * sigma);
}

}  // namespace hrm
