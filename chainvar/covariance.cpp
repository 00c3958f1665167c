/*
 * Turns chains of draws into the variance of a weighted sum of their means. The lag matrices hold
 * averaged products of centred draws; their weighted sum becomes the covariance matrix of the
 * means, which the quadrature weights reduce to one number. Scaling and centring change the chains
 * in place, so centring runs once and both come before the lag matrices are filled.
 */
#include "covariance.hpp"

#include <algorithm>
#include <cmath>
#include <new>

using namespace hrm;

std::vector<double> grid_points(int ngrid) {
    std::vector<double> t(static_cast<std::size_t>(ngrid));
    for (int i = 0; i < ngrid; ++i)
        t[i] = i / (ngrid - 1.0);
    return t;
}

// For points 0, 0.5, 1 the weights are 0.5, 1, 0.5: an inner point collects the gaps on both
// sides, an end only one. t must not be empty, since q[0] is written unconditionally.
std::vector<double> quadrature_weights(const std::vector<double>& t) {
    const std::size_t g = t.size();
    std::vector<double> q(g);
    q[0] = 0.0;
    for (std::size_t i = 1; i < g; ++i)
        q[i] = t[i] - t[i - 1];
    for (std::size_t i = 0; i + 1 < g; ++i)
        q[i] += t[i + 1] - t[i];
    return q;
}

int draw_scale_exponent(const Chains& chains) {
    constexpr int kLargestExponent = 400;
    double largest = 0.0;
    const std::size_t n = static_cast<std::size_t>(chains.ngrid) * static_cast<std::size_t>(chains.ndraw);
    for (std::size_t e = 0; e < n; ++e)
        largest = std::max(largest, std::fabs(chains.draws[e]));
    for (int i = 0; i < chains.ngrid; ++i)
        largest = std::max(largest, std::fabs(chains.means[i]));
    // 1e300 has exponent 996, so k = 597 and the scaled value stays below 2^400. Zero has no
    // usable exponent, hence the test on largest.
    const int exponent = std::ilogb(largest);  // largest < 2^(exponent + 1)
    return largest > 0.0 && exponent >= kLargestExponent ? exponent + 1 - kLargestExponent : 0;
}

void scale_draws(Chains& chains, int k) {
    if (k == 0)
        return;
    const std::size_t n = static_cast<std::size_t>(chains.ngrid) * static_cast<std::size_t>(chains.ndraw);
    for (std::size_t e = 0; e < n; ++e)
        chains.draws[e] = std::ldexp(chains.draws[e], -k);
    for (int i = 0; i < chains.ngrid; ++i)
        chains.means[i] = std::ldexp(chains.means[i], -k);
}

void centre_draws(Chains& chains) {
    for (int s = 0; s < chains.ndraw; ++s)
        for (int i = 0; i < chains.ngrid; ++i)
            chains.draw(i, s) = chains.draw(i, s) - chains.means[i];
}

LagMatrices make_lag_matrices(int ngrid, long lag) {
    LagMatrices m;
    m.ngrid = ngrid;
    m.nlag = lag + 1;
    m.elem.reset(new (std::nothrow) double[static_cast<std::size_t>(m.nlag) * ngrid * ngrid]());
    return m;
}

void lag_matrix(const Chains& centred, long l, double* gamma) {
    const std::size_t g = static_cast<std::size_t>(centred.ngrid);
    const long n = centred.ndraw;
    for (std::size_t e = 0; e < g * g; ++e)
        gamma[e] = 0.0;
    // Every entry accumulates its products in ascending s, as a plain
    // triple loop over s, a, b would; the loop over b runs along one row.
    for (long s = l + 1; s < n; ++s) {
        // The row takes the later draw and the column the earlier one, so for l > 0 the matrix
        // need not be symmetric.
        const double* now = centred.draws.get() + static_cast<std::size_t>(s) * g;
        const double* before = centred.draws.get() + static_cast<std::size_t>(s - l) * g;
        for (std::size_t a = 0; a < g; ++a) {
            double* row = gamma + a * g;
            const double ua = now[a];
            for (std::size_t b = 0; b < g; ++b)
                row[b] += ua * before[b];
        }
    }
    // Divides by N, not by the number of products: N = 4, l = 1 sums two (s = 2 and 3) and still
    // divides by 4.
    for (std::size_t e = 0; e < g * g; ++e)
        gamma[e] /= n;
}

std::vector<double> long_run_covariance(const LagMatrices& gamma, int ndraw) {
    const std::size_t g = static_cast<std::size_t>(gamma.ngrid);
    const long lag = gamma.nlag - 1;
    const double* g0 = gamma.lag(0);
    std::vector<double> cov(g0, g0 + g * g);
    for (long k = 1; k <= lag; ++k) {
        // L = 3 gives the weights 0.75, 0.5, 0.25.
        const double w = 1 - k / (lag + 1.0);
        const double* gk = gamma.lag(k);
        for (std::size_t a = 0; a < g; ++a)
            for (std::size_t b = 0; b < g; ++b)
                cov[a * g + b] = cov[a * g + b] + w * (gk[a * g + b] + gk[b * g + a]);
    }
    // The lag matrices are already averages over N; this second division turns the long-run
    // variance of a draw into that of a mean.
    for (double& c : cov)
        c /= ndraw;
    return cov;
}

double weighted_variance(const std::vector<double>& cov, const std::vector<double>& q) {
    const std::size_t g = q.size();
    double v_total = 0.0;
    for (std::size_t a = 0; a < g; ++a) {
        double v = 0.0;
        for (std::size_t b = 0; b < g; ++b)
            v += q[b] * cov[b * g + a];
        v_total += v * q[a];
    }
    return v_total;
}
