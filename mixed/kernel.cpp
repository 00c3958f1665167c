/*
 * Fills a rater's n by n table of rating weights for a given shift and spread. calc_trans is the
 * entry point: it evaluates the normal curve directly and hands over to alt_calc_trans when a row
 * sums to zero, as such a row could not be normalised later.
 */
#include "kernel.hpp"

#include <cmath>
#include <vector>

namespace mixed {

using namespace hrm;

void calc_trans(int n, double phi, double psi, Mat<double>& trans) {
    bool underflow = false;
    for (int i = 0; i < n; ++i) {
        double* row = trans.elem + static_cast<long>(i) * trans.ncol;
        double sum = 0.0;
        for (int j = 0; j < n; ++j) {
            const double z = ((j - i) - phi) / psi;
            const double w = std::exp(0 - std::pow(z, 2.0) * 0.5);
            row[j] = w;
            sum += w;
        }
        // With n = 3, phi = 50 and psi = 1, row 0 has z of -50, -49 and -48, and all three
        // exponentials are 0 in double precision.
        if (sum == 0.0)
            underflow = true;
    }
    if (underflow)
        alt_calc_trans(n, phi, psi, trans);
}

void alt_calc_trans(int n, double phi, double psi, Mat<double>& trans) {
    std::vector<double> d(static_cast<std::size_t>(n > 0 ? n : 0));
    const double psi2 = std::pow(psi, 2.0);
    for (int i = 0; i < n; ++i) {
        for (int k = 0; k < n; ++k)
            d[k] = (k - i) - phi;
        double* row = trans.elem + static_cast<long>(i) * trans.ncol;
        for (int j = 0; j < n; ++j) {
            const double dj2 = std::pow(d[j], 2.0);
            double s = 0.0;
            // The term k = j is exp(0) = 1, so s is at least 1 and the division is defined. A term
            // that overflows to infinity just makes the entry 0.
            for (int k = 0; k < n; ++k)
                s += std::exp((std::pow(d[k], 2.0) - dj2) * (-0.5) / psi2);
            row[j] = 1.0 / s;
        }
    }
}

}  // namespace mixed
