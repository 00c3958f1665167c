#include "diagnostics.hpp"

#include <algorithm>
#include <boost/math/distributions/normal.hpp>
#include <cfloat>
#include <cmath>

using namespace hrm;

namespace summary {

namespace {

long double mean_ld(const double* x, long n) {
    long double s = 0.0L;
    for (long i = 0; i < n; ++i)
        s += x[i];
    s /= static_cast<long double>(n);
    long double t = 0.0L;
    for (long i = 0; i < n; ++i)
        t += x[i] - s;
    return s + t / static_cast<long double>(n);
}

// Sample variance, divisor n - 1.
double variance(const double* x, long n) {
    const long double m = mean_ld(x, n);
    long double ss = 0.0L;
    for (long i = 0; i < n; ++i)
        ss += (x[i] - m) * (x[i] - m);
    return static_cast<double>(ss / static_cast<long double>(n - 1));
}

bool constant_within_epsilon(const double* x, long n) {
    const auto [lo, hi] = std::minmax_element(x, x + n);
    return std::fabs(*hi - *lo) < DBL_EPSILON;
}

// Each chain's two halves as columns; a chain of one draw stays whole.
struct SplitColumns {
    int count = 0;
    long length = 0;
    std::vector<const double*> col;
};

SplitColumns split_columns(const double* draws, int nchain, long ndraw) {
    SplitColumns s;
    if (ndraw == 1) {
        s.count = nchain;
        s.length = 1;
        for (int c = 0; c < nchain; ++c)
            s.col.push_back(draws + c);
        return s;
    }
    s.count = 2 * nchain;
    s.length = ndraw / 2;
    for (int c = 0; c < nchain; ++c) {
        const double* chain = draws + static_cast<std::size_t>(c) * static_cast<std::size_t>(ndraw);
        s.col.push_back(chain);
        s.col.push_back(chain + (ndraw - s.length));  // the middle draw of an odd count is left out
    }
    return s;
}

// The split columns copied together, column after column.
void gather(const SplitColumns& s, std::vector<double>& out) {
    out.resize(static_cast<std::size_t>(s.count) * static_cast<std::size_t>(s.length));
    for (int j = 0; j < s.count; ++j)
        std::copy(s.col[static_cast<std::size_t>(j)], s.col[static_cast<std::size_t>(j)] + s.length,
                  out.begin() + static_cast<std::ptrdiff_t>(j) * s.length);
}

std::vector<const double*> columns_of(const std::vector<double>& v, int count, long length) {
    std::vector<const double*> cols;
    for (int j = 0; j < count; ++j)
        cols.push_back(v.data() + static_cast<std::ptrdiff_t>(j) * length);
    return cols;
}

// R-hat of columns as they are: between- and within-column variances.
double rhat_of(const std::vector<const double*>& cols, long n) {
    const int m = static_cast<int>(cols.size());
    for (const double* c : cols)
        for (long i = 0; i < n; ++i)
            if (!std::isfinite(c[i]))
                return NAN;
    double lo = cols[0][0];
    double hi = lo;
    for (const double* c : cols)
        for (long i = 0; i < n; ++i) {
            lo = std::min(lo, c[i]);
            hi = std::max(hi, c[i]);
        }
    if (std::fabs(hi - lo) < DBL_EPSILON)
        return NAN;
    std::vector<double> means(static_cast<std::size_t>(m));
    long double within = 0.0L;
    for (int j = 0; j < m; ++j) {
        means[static_cast<std::size_t>(j)] = static_cast<double>(mean_ld(cols[static_cast<std::size_t>(j)], n));
        within += variance(cols[static_cast<std::size_t>(j)], n);
    }
    const double var_within = static_cast<double>(within / m);
    const double var_between = static_cast<double>(n) * variance(means.data(), m);
    const double nd = static_cast<double>(n);
    return std::sqrt((var_between / var_within + nd - 1.0) / nd);
}

double ess_of(const std::vector<double>& v, int count, long length, MeasureWork& work) {
    const std::vector<const double*> cols = columns_of(v, count, length);
    return effective_sample_size(cols.data(), count, length, *work.autocorr);
}

// R's max and min: NA when either is NA.
double max_na(double a, double b) { return std::isnan(a) || std::isnan(b) ? NAN : std::max(a, b); }
double min_na(double a, double b) { return std::isnan(a) || std::isnan(b) ? NAN : std::min(a, b); }

}  // namespace

double quantile7(const std::vector<double>& sorted, double p) {
    const long n = static_cast<long>(sorted.size());
    const double index = 1.0 + static_cast<double>(std::max(n - 1, 0L)) * p;
    const double lo = std::floor(index);
    const double hi = std::ceil(index);
    double q = sorted[static_cast<std::size_t>(lo) - 1];
    const double at_hi = sorted[static_cast<std::size_t>(hi) - 1];
    if (index > lo && at_hi != q) {
        const double h = index - lo;
        q = (1.0 - h) * q + h * at_hi;
    }
    return q;
}

double median_sorted(const std::vector<double>& sorted) {
    const std::size_t n = sorted.size();
    const std::size_t half = (n + 1) / 2;
    if (n % 2 == 1)
        return sorted[half - 1];
    const double pair[] = {sorted[half - 1], sorted[half]};
    return static_cast<double>(mean_ld(pair, 2));
}

double split_rhat(const double* draws, int nchain, long ndraw) {
    const SplitColumns s = split_columns(draws, nchain, ndraw);
    return rhat_of(s.col, s.length);
}

void z_scale(const double* values, long count, std::vector<double>& z, MeasureWork& work) {
    auto& order = work.order;
    order.resize(static_cast<std::size_t>(count));
    for (long i = 0; i < count; ++i)
        order[static_cast<std::size_t>(i)] = {values[i], i};
    std::sort(order.begin(), order.end());
    z.resize(static_cast<std::size_t>(count));
    const boost::math::normal_distribution<double> normal;
    const double c = 3.0 / 8.0;
    const double denom = static_cast<double>(count) - 2.0 * c + 1.0;
    for (long i = 0; i < count;) {
        long j = i + 1;
        while (j < count && order[static_cast<std::size_t>(j)].first == order[static_cast<std::size_t>(i)].first)
            ++j;
        const double rank = (static_cast<double>(i + 1) + static_cast<double>(j)) / 2.0;  // ties share the average
        const double v = boost::math::quantile(normal, (rank - c) / denom);
        for (long k = i; k < j; ++k)
            z[static_cast<std::size_t>(order[static_cast<std::size_t>(k)].second)] = v;
        i = j;
    }
}

Measures measure(const double* draws, int nchain, long ndraw, Probabilities probs, MeasureWork& work) {
    Measures out;
    const long n = static_cast<long>(nchain) * ndraw;
    out.mean = static_cast<double>(mean_ld(draws, n));
    const bool finite = std::all_of(draws, draws + n, [](double v) { return std::isfinite(v); });
    if (!finite) {
        out.median = out.sd = out.mad = out.q_lo = out.q_hi = NAN;
        out.rhat = out.ess_bulk = out.ess_tail = out.mcse_mean = NAN;
        return out;
    }
    work.sorted.assign(draws, draws + n);
    std::sort(work.sorted.begin(), work.sorted.end());
    out.median = median_sorted(work.sorted);
    out.sd = n > 1 ? std::sqrt(variance(draws, n)) : NAN;
    out.q_lo = quantile7(work.sorted, probs.lo);
    out.q_hi = quantile7(work.sorted, probs.hi);

    // Folded draws |x - median|: their median gives mad, their ranks the tail R-hat.
    work.fold.resize(static_cast<std::size_t>(n));
    for (long i = 0; i < n; ++i)
        work.fold[static_cast<std::size_t>(i)] = std::fabs(draws[i] - out.median);
    std::vector<double>& fold_sorted = work.z;  // borrowed until the ranks need it
    fold_sorted = work.fold;
    std::sort(fold_sorted.begin(), fold_sorted.end());
    out.mad = 1.4826 * median_sorted(fold_sorted);

    std::vector<double> split;
    std::vector<double> z;
    const SplitColumns s = split_columns(draws, nchain, ndraw);
    const long count = static_cast<long>(s.count) * s.length;

    gather(s, split);
    z_scale(split.data(), count, z, work);
    const double rhat_bulk = rhat_of(columns_of(z, s.count, s.length), s.length);
    out.ess_bulk = ess_of(z, s.count, s.length, work);
    out.mcse_mean = out.sd / std::sqrt(ess_of(split, s.count, s.length, work));

    gather(split_columns(work.fold.data(), nchain, ndraw), split);
    z_scale(split.data(), count, z, work);
    const double rhat_tail = rhat_of(columns_of(z, s.count, s.length), s.length);
    out.rhat = max_na(rhat_bulk, rhat_tail);

    // Tail ESS: the indicator of draws at or below each quantile.
    if (constant_within_epsilon(draws, n)) {
        out.ess_tail = NAN;
    } else {
        std::vector<double> indicator(static_cast<std::size_t>(n));
        double ess[2];
        const double tails[2] = {0.05, 0.95};
        for (int k = 0; k < 2; ++k) {
            const double q = quantile7(work.sorted, tails[k]);
            for (long i = 0; i < n; ++i)
                indicator[static_cast<std::size_t>(i)] = draws[i] <= q ? 1.0 : 0.0;
            gather(split_columns(indicator.data(), nchain, ndraw), split);
            ess[k] = ess_of(split, s.count, s.length, work);
        }
        out.ess_tail = min_na(ess[0], ess[1]);
    }
    return out;
}

}  // namespace summary
