/*
 * Computes the kernel weights in one of two ways. The direct way is tried first, and a row whose
 * weights all underflow sends the whole matrix through the second, which works with ratios of
 * weights. Rows are addressed through each matrix's own ncol, so a matrix may be wider than K.
 */
#include "rating_kernel.hpp"

#include <cmath>

namespace hrm {

void calc_trans(int K, double phi, double psi, ModeEffect mode, Mat<double>& trans) {
    const double sigma = psi * mode.spread;
    bool underflow = false;
    for (int i = 0; i < K; ++i) {
        double* row = trans.elem + static_cast<long>(i) * trans.ncol;
        double sum = 0.0;
        for (int j = 0; j < K; ++j) {
            const double t = ((j - i) - phi - mode.shift) / sigma;
            const double value = std::exp(-(t * t * 0.5));
            row[j] = value;
            sum += value;
        }
        // No weight is negative, so the sum is 0 only when the whole row vanished; normalising
        // such a row would divide 0 by 0.
        if (sum == 0.0)
            underflow = true;
    }
    if (underflow)
        alt_calc_trans(K, phi, psi, mode, trans);
}

void alt_calc_trans(int K, double phi, double psi, ModeEffect mode, Mat<double>& trans) {
    const double spread2 = (psi * psi) * (mode.spread * mode.spread);
    for (int i = 0; i < K; ++i) {
        double* row = trans.elem + static_cast<long>(i) * trans.ncol;
        // a_k = (k - i) - phi - mode.shift is recomputed where needed (the
        // same bits every time), so no scratch vector is kept.
        for (int j = 0; j < K; ++j) {
            const double aj = (j - i) - phi - mode.shift;
            double s = 0.0;
            for (int k = 0; k < K; ++k) {
                const double ak = (k - i) - phi - mode.shift;
                // The term k == j is exp(0) = 1, so s is at least 1 and the division is safe from
                // 0. With K = 2, a = 0 and 1 and spread2 = 1, column 0 gets 1 / (1 + exp(-0.5)),
                // about 0.62.
                s += std::exp(-0.5 * (ak * ak - aj * aj) / spread2);
            }
            row[j] = 1.0 / s;
        }
    }
}

void copy_kernel(int K, const Mat<double>& from, Mat<double>& to) {
    for (int i = 0; i < K; ++i)
        for (int j = 0; j < K; ++j)
            to.elem[static_cast<long>(i) * to.ncol + j] = from.elem[static_cast<long>(i) * from.ncol + j];
}

}  // namespace hrm
