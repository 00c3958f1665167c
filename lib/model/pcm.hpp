// Partial credit probabilities, cumulative sums and the log-normal density.
// Pure functions: no state, no random draws, no heap storage.
#pragma once

#include <cmath>

#include "records.hpp"

namespace hrm {

// out[i] = x[0] + ... + x[i], added left to right. n <= 0 writes nothing.
void cumsum(int n, const double* x, double* out);

// prob[k] = P(X = k | theta) under the partial credit model, k = 0..ncat-1.
void pcm(Quest q, double theta, double* prob);

// The entry k that pcm would write, bit for bit.
// Defined here so that the moves' loops over examinees inline it.
inline double prob_calc(Quest q, double theta, int k) {
    // The same operations as pcm, keeping only entry k.
    const double d = theta - q.beta;
    double c = 0.0;
    double total = 1.0;
    double wk = 1.0;
    for (int h = 1; h < q.ncat; ++h) {
        c += q.gamma[h - 1];
        const double w = std::exp(d * h - c);
        total += w;
        if (h == k)
            wk = w;
    }
    return wk / total;
}

// Density at x > 0 of a variable whose log is normal(mu, sigma^2).
double lognorm_dens(double x, double mu, double sigma);

}  // namespace hrm
