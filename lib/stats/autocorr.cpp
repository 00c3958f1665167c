/*
 * Gets autocovariances by transforming a centred, zero-padded series, squaring the moduli and
 * transforming back. effective_sample_size does this for each chain in turn, averages the results,
 * turns them into autocorrelations and sums these up to a cut-off the data decide;
 * integrated_autocorrelation_time is the same calculation for one chain, inverted. The
 * AutocorrWork passed along holds the scratch vectors, FFTW buffers and plans. Calls overwrite its
 * contents, and a new transform length rebuilds its buffers and plans.
 */
#include "autocorr.hpp"

#include <fftw3.h>

#include <cfloat>
#include <cmath>
#include <mutex>

namespace hrm {

struct AutocorrWork {
    std::vector<double> acov;  // reused from call to call
    std::vector<double> acov_mean;
    std::vector<double> chain_mean;
    std::vector<double> rho;
    long size = 0;  // transform length, 0 before the first call
    // Real buffer of size entries: the padded series going in, the unscaled autocovariances coming
    // back.
    double* in = nullptr;
    // Only size / 2 + 1 entries, since the rest of a real series' spectrum mirrors these as
    // conjugates.
    fftw_complex* out = nullptr;
    fftw_plan forward = nullptr;
    fftw_plan backward = nullptr;
};

namespace {

// FFTW's planner is not thread-safe; the transforms themselves are.
std::mutex& planner_lock() {
    static std::mutex m;
    return m;
}

// Takes the planner lock itself, so the caller must not hold it. Setting size back to 0 makes the
// next prepare build afresh.
void release(AutocorrWork& w) {
    const std::lock_guard<std::mutex> guard(planner_lock());
    if (w.forward != nullptr)
        fftw_destroy_plan(w.forward);
    if (w.backward != nullptr)
        fftw_destroy_plan(w.backward);
    fftw_free(w.in);
    fftw_free(w.out);
    w.size = 0;
    w.in = nullptr;
    w.out = nullptr;
    w.forward = nullptr;
    w.backward = nullptr;
}

// The smallest length >= n with no prime factor above 5, as R's nextn
// gives; twice it leaves room for the zero padding of a linear correlation.
long smooth_length(long n) {
    // For n = 11, 11 leaves r = 11 and is passed over, while 12 = 2 * 2 * 3 divides down to 1 and
    // is returned.
    for (long m = n < 1 ? 1 : n;; ++m) {
        long r = m;
        for (long f : {2L, 3L, 5L})
            while (r % f == 0)
                r /= f;
        if (r == 1)
            return m;
    }
}

void prepare(AutocorrWork& w, long size) {
    if (w.size == size)
        return;
    // Must come before the guard below: release locks the same mutex, which is not recursive.
    release(w);
    const std::lock_guard<std::mutex> guard(planner_lock());
    w.size = size;
    w.in = fftw_alloc_real(static_cast<std::size_t>(size));
    w.out = fftw_alloc_complex(static_cast<std::size_t>(size / 2 + 1));
    w.forward = fftw_plan_dft_r2c_1d(static_cast<int>(size), w.in, w.out, FFTW_ESTIMATE);
    w.backward = fftw_plan_dft_c2r_1d(static_cast<int>(size), w.out, w.in, FFTW_ESTIMATE);
}

// Reads chains[0][0] at once, so m and n must be at least 1. The range is pooled over the chains:
// constant chains at different levels still pass.
bool unusable(const double* const* chains, int m, long n) {
    double lo = chains[0][0];
    double hi = lo;
    for (int j = 0; j < m; ++j)
        for (long i = 0; i < n; ++i) {
            const double v = chains[j][i];
            if (!std::isfinite(v))
                return true;
            lo = v < lo ? v : lo;
            hi = v > hi ? v : hi;
        }
    return std::fabs(hi - lo) < DBL_EPSILON;
}

}  // namespace

double corrected_mean(const double* x, long n) {
    double s = 0.0;
    for (long i = 0; i < n; ++i)
        s += x[i];
    s /= static_cast<double>(n);
    double t = 0.0;
    for (long i = 0; i < n; ++i)
        t += x[i] - s;
    return s + t / static_cast<double>(n);
}

// Defined here because the header only declares AutocorrWork, and the struct has no destructor to
// free its FFTW memory.
void AutocorrWorkDeleter::operator()(AutocorrWork* w) const {
    release(*w);
    delete w;
}

AutocorrWorkPtr make_autocorr_work() { return AutocorrWorkPtr(new AutocorrWork); }

void autocovariance(const double* x, long n, std::vector<double>& acov, AutocorrWork& work) {
    acov.assign(static_cast<std::size_t>(n), 0.0);
    if (n < 2)
        return;
    const double mean = corrected_mean(x, n);
    double ss = 0.0;
    for (long i = 0; i < n; ++i)
        ss += (x[i] - mean) * (x[i] - mean);
    const double var = ss / static_cast<double>(n - 1);
    // A zero variance would make lag 0 zero and the scaling below 0 / 0; acov already holds the
    // zeros to return.
    if (var == 0.0)
        return;
    // At least 2n, so the circular product cannot wrap into lags below n. For n = 11 the size is
    // 24, and the largest index plus lag is 20.
    const long size = 2 * smooth_length(n);
    prepare(work, size);
    for (long i = 0; i < n; ++i)
        work.in[i] = x[i] - mean;
    // The padding is cleared every time because the last backward transform left its output there.
    for (long i = n; i < size; ++i)
        work.in[i] = 0.0;
    fftw_execute_dft_r2c(work.forward, work.in, work.out);
    for (long k = 0; k <= size / 2; ++k) {
        const double re = work.out[k][0];
        const double im = work.out[k][1];
        work.out[k][0] = re * re + im * im;
        work.out[k][1] = 0.0;
    }
    fftw_execute_dft_c2r(work.backward, work.out, work.in);
    // Scaled through lag 0, so that it is exactly the variance with divisor n.
    const double lag0 = work.in[0];
    const double scale = var * static_cast<double>(n - 1) / static_cast<double>(n);
    // Dividing by lag0 also cancels the factor size that FFTW's unnormalised round trip leaves.
    // For x = 1, 2, 3 the buffer holds 12, 0, -6 and the scale is 2/3, giving 2/3, 0, -1/3.
    for (long k = 0; k < n; ++k)
        acov[static_cast<std::size_t>(k)] = work.in[k] / lag0 * scale;
}

double effective_sample_size(const double* const* chains, int m, long n, AutocorrWork& work) {
    // The size tests come first, as unusable needs a first draw to read.
    if (m < 1 || n < 3 || unusable(chains, m, n))
        return NAN;
    std::vector<double>& acov_mean = work.acov_mean;
    acov_mean.assign(static_cast<std::size_t>(n), 0.0);
    std::vector<double>& acov = work.acov;
    std::vector<double>& chain_mean = work.chain_mean;
    chain_mean.resize(static_cast<std::size_t>(m));
    for (int j = 0; j < m; ++j) {
        autocovariance(chains[j], n, acov, work);
        for (long k = 0; k < n; ++k)
            acov_mean[static_cast<std::size_t>(k)] += acov[static_cast<std::size_t>(k)];
        chain_mean[static_cast<std::size_t>(j)] = corrected_mean(chains[j], n);
    }
    for (double& a : acov_mean)
        a /= m;
    const double nd = static_cast<double>(n);
    // Lag 0 has divisor n; mean_var is the within-chain variance with divisor n - 1, and var_plus
    // returns to divisor n before the variance of the chain means is added.
    const double mean_var = acov_mean[0] * nd / (nd - 1.0);
    double var_plus = mean_var * (nd - 1.0) / nd;
    if (m > 1) {
        const double grand = corrected_mean(chain_mean.data(), m);
        double ss = 0.0;
        for (double c : chain_mean)
            ss += (c - grand) * (c - grand);
        var_plus += ss / (m - 1);
    }
    // rho[1 .. n]: the autocorrelations counted from 1, lag k at rho[k + 1].
    std::vector<double>& rho = work.rho;
    rho.assign(static_cast<std::size_t>(n) + 3, 0.0);
    auto acov_at = [&](long i) { return acov_mean[static_cast<std::size_t>(i - 1)]; };
    // The even lag of the current pair: even belongs at rho[t + 1] and odd at rho[t + 2].
    long t = 0;
    double even = 1.0;
    rho[1] = even;
    double odd = 1.0 - (mean_var - acov_at(t + 2)) / var_plus;
    rho[2] = odd;
    // Geyer's initial positive sequence: sums of adjacent pairs while positive.
    while (t < n - 5 && !std::isnan(even + odd) && even + odd > 0.0) {
        t += 2;
        even = 1.0 - (mean_var - acov_at(t + 1)) / var_plus;
        odd = 1.0 - (mean_var - acov_at(t + 2)) / var_plus;
        // A pair with a negative sum is not stored, so its places keep their zeros, yet t has
        // already moved on to it.
        if (even + odd >= 0.0) {
            rho[static_cast<std::size_t>(t + 1)] = even;
            rho[static_cast<std::size_t>(t + 2)] = odd;
        }
    }
    // If the pair at lags 4 and 5 ends the loop with even = 0.05 and odd = -0.15, max_t is 4 and
    // rho[5] alone is then set, to 0.05.
    const long max_t = t;
    if (even > 0.0)
        rho[static_cast<std::size_t>(max_t + 1)] = even;
    // Geyer's initial monotone sequence: no pair sum above the one before.
    t = 0;
    // Runs from low lags to high, so a lowered pair bounds the next one. If a pair sums to 0.5 and
    // its successor to 0.7, both entries of the successor become 0.25.
    while (t <= max_t - 4) {
        t += 2;
        const auto i = static_cast<std::size_t>(t);
        if (rho[i + 1] + rho[i + 2] > rho[i - 1] + rho[i]) {
            rho[i + 1] = (rho[i - 1] + rho[i]) / 2.0;
            rho[i + 2] = rho[i + 1];
        }
    }
    // The truncated sum over lags 0 .. max_t - 1 plus the first left out,
    // which lowers the variance for antithetic chains. With max_t = 0 the
    // sum is rho[1] alone.
    double sum = 0.0;
    for (long i = 1; i <= (max_t == 0 ? 1 : max_t); ++i)
        sum += rho[static_cast<std::size_t>(i)];
    // The doubled sum counts lag 0 twice; the -1 takes one of them back.
    double tau = -1.0 + 2.0 * sum + rho[static_cast<std::size_t>(max_t + 1)];
    const double total = static_cast<double>(m) * nd;
    // Caps the result at total * log10(total): 4 chains of 250 draws give a bound of 1/3, hence at
    // most 3000.
    const double bound = 1.0 / std::log10(total);
    if (tau < bound)
        tau = bound;
    return total / tau;
}

// The result is not a number whenever the effective size is, as for a constant series or n < 3.
double integrated_autocorrelation_time(const double* x, long n, AutocorrWork& work) {
    const double* chains[] = {x};
    return static_cast<double>(n) / effective_sample_size(chains, 1, n, work);
}

}  // namespace hrm
