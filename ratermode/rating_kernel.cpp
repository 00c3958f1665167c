/*
 * Turns a rater's and a mode's shift and spread into a matrix of rating weights, and reads
 * probabilities from it. The direct formula is used unless a row vanishes, and then a slower one
 * replaces the matrix. Both give usable rows because rating_prob divides by the row's own sum.
 */
#include "rating_kernel.hpp"

#include <cmath>

#include "pcm.hpp"

namespace ratermode {

using namespace hrm;

void calc_trans(int K, double phi, double psi, double mode_shift, double mode_spread, Mat<double>& trans) {
    const double sigma = psi * mode_spread;
    bool underflow = false;
    for (int i = 0; i < K; ++i) {
        double sum = 0.0;
        for (int j = 0; j < K; ++j) {
            const double t = ((j - i) - phi - mode_shift) / sigma;
            const double value = std::exp(-(t * t * 0.5));
            trans.elem[i * trans.ncol + j] = value;
            sum += value;
        }
        // With phi 0.5, no mode shift and sigma 0.01, the nearest columns have t = -50 and 50;
        // exp(-1250) is 0 in a double, so the row sums to 0.
        if (sum == 0.0)
            underflow = true;
    }
    if (underflow)
        alt_calc_trans(K, phi, psi, mode_shift, mode_spread, trans);
}

void alt_calc_trans(int K, double phi, double psi, double mode_shift, double mode_spread, Mat<double>& trans) {
    const double spread2 = (psi * psi) * (mode_spread * mode_spread);
    for (int i = 0; i < K; ++i) {
        double* row = trans.elem + i * trans.ncol;
        // a_k = (k - i) - phi - mode_shift is recomputed where needed (the
        // same bits every time), so no scratch vector is kept.
        for (int j = 0; j < K; ++j) {
            const double aj = (j - i) - phi - mode_shift;
            double s = 0.0;
            // The term k = j is exp(0) = 1, so s is at least 1 and the division is defined. A term
            // that overflows to infinity just makes the weight 0.
            for (int k = 0; k < K; ++k) {
                const double ak = (k - i) - phi - mode_shift;
                s += std::exp(-0.5 * (ak * ak - aj * aj) / spread2);
            }
            row[j] = 1.0 / s;
        }
    }
}

double rating_prob(const Mat<double>& T, int lat, int x, int ncat, double* cum) {
    const double* row = T.elem + lat * T.ncol;
    cumsum(ncat, row, cum);
    return row[x] / cum[ncat - 1];
}

}  // namespace ratermode
