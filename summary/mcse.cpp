/*
 * Estimates the Monte Carlo error of a standard deviation, from the effective sample size of the
 * squared deviations, and of a quantile, from a Beta interval looked up in the sorted draws.
 */
#include "mcse.hpp"

#include <algorithm>
#include <boost/math/special_functions/beta.hpp>
#include <cmath>

#include "autocorr.hpp"
#include "diagnostics.hpp"

namespace summary {

double mcse_sd(const double* draws, int nchain, long ndraw, MeasureWork& work) {
    const long n = static_cast<long>(nchain) * ndraw;
    const double mean = hrm::corrected_mean(draws, n);
    std::vector<double>& sq = work.indicator;  // free between the other measures' uses
    sq.resize(static_cast<std::size_t>(n));
    std::vector<double>& fourth = work.moment;
    fourth.resize(static_cast<std::size_t>(n));
    for (long i = 0; i < n; ++i) {
        const double c = draws[i] - mean;
        sq[static_cast<std::size_t>(i)] = c * c;
        fourth[static_cast<std::size_t>(i)] = (c * c) * (c * c);
    }
    const double ess = split_ess(sq.data(), nchain, ndraw, work);
    const double var = hrm::corrected_mean(sq.data(), n);
    const double varvar = (hrm::corrected_mean(fourth.data(), n) - var * var) / ess;
    // Delta method: the variance of sqrt(v) is about Var(v) / (4v), which turns the error of the
    // variance into that of the standard deviation.
    return std::sqrt(varvar / var / 4.0);
}

double mcse_quantile(const std::vector<double>& sorted, double prob, double ess) {
    if (std::isnan(ess) || sorted.empty())
        return NAN;
    // The normal distribution's one-sd points, to R's seven digits.
    const double p[2] = {0.1586553, 0.8413447};
    const double a = ess * prob + 1.0, b = ess * (1.0 - prob) + 1.0;
    const double lo = boost::math::ibeta_inv(a, b, p[0]);
    const double hi = boost::math::ibeta_inv(a, b, p[1]);
    const long s = static_cast<long>(sorted.size());
    // Ranks count from 1 and are kept within 1..s. With s = 100, lo = 0.042 and hi = 0.071 give
    // ranks 4 and 8; half the distance between those two draws is the error.
    const long i1 = std::max(static_cast<long>(std::floor(lo * static_cast<double>(s))), 1L);
    const long i2 = std::min(static_cast<long>(std::ceil(hi * static_cast<double>(s))), s);
    return (sorted[static_cast<std::size_t>(i2 - 1)] - sorted[static_cast<std::size_t>(i1 - 1)]) / 2.0;
}

}  // namespace summary
