/*
 * Fills caller-owned arrays of ncat probabilities, computing the rating kernel here and handing
 * the partial credit model to pcm.
 */
#include "kernel.hpp"

#include <cmath>

#include "pcm.hpp"

using namespace hrm;

void rating_kernel(int ncat, int ideal, double shift, double spread, double* prob) {
    double smallest = 0.0;
    for (int x = 0; x < ncat; ++x) {
        const double t = ((x - ideal) - shift) / spread;
        prob[x] = t * t * 0.5;
        if (x == 0 || prob[x] < smallest)
            smallest = prob[x];
    }
    double total = 0.0;
    for (int x = 0; x < ncat; ++x) {
        // The likeliest score gets weight exp(0) = 1, so total is at least 1 and the division
        // below cannot hit zero.
        prob[x] = std::exp(smallest - prob[x]);
        total += prob[x];
    }
    for (int x = 0; x < ncat; ++x)
        prob[x] /= total;
}

void item_probs(const SimItem& item, double theta, double* prob) {
    Quest q;
    q.ncat = item.ncat;
    q.beta = item.beta;
    q.gamma = const_cast<double*>(item.gamma.data());  // pcm only reads the steps
    pcm(q, theta, prob);
}
