#include "diagnostics.hpp"

#include <algorithm>
#include <boost/math/distributions/normal.hpp>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "mcse.hpp"

using namespace hrm;

namespace summary {

namespace {

// Sample variance, divisor n - 1.
double variance(const double* x, long n) {
    const double m = hrm::corrected_mean(x, n);
    double ss = 0.0;
    for (long i = 0; i < n; ++i)
        ss += (x[i] - m) * (x[i] - m);
    return ss / static_cast<double>(n - 1);
}

// A draw's key: bits that order as the values do (-0 as 0), so that equal
// keys are equal values; and its index among the draws.
using Ranked = std::pair<std::uint64_t, std::uint32_t>;

std::uint64_t order_key(double v) {
    v = v == 0.0 ? 0.0 : v;
    std::uint64_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    return (b >> 63) != 0 ? ~b : b | (std::uint64_t{1} << 63);
}

// The draws in ascending order with their indices, by a radix sort of
// their keys (spare is the sort's second buffer).
void sort_draws(const double* x, long n, std::vector<Ranked>& keys, std::vector<Ranked>& spare) {
    keys.resize(static_cast<std::size_t>(n));
    spare.resize(static_cast<std::size_t>(n));
    for (long i = 0; i < n; ++i)
        keys[static_cast<std::size_t>(i)] = {order_key(x[i]), static_cast<std::uint32_t>(i)};
    std::vector<std::uint32_t> count(1 << 16);
    for (int shift = 0; shift < 64; shift += 16) {
        std::fill(count.begin(), count.end(), 0u);
        for (const auto& k : keys)
            ++count[(k.first >> shift) & 0xffff];
        if (count[(keys[0].first >> shift) & 0xffff] == static_cast<std::uint32_t>(n))
            continue;  // every key has this digit
        std::uint32_t total = 0;
        for (std::uint32_t& c : count) {
            const std::uint32_t here = c;
            c = total;
            total += here;
        }
        for (const auto& k : keys)
            spare[count[(k.first >> shift) & 0xffff]++] = k;
        keys.swap(spare);
    }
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
    double within = 0.0;
    for (int j = 0; j < m; ++j) {
        means[static_cast<std::size_t>(j)] = hrm::corrected_mean(cols[static_cast<std::size_t>(j)], n);
        within += variance(cols[static_cast<std::size_t>(j)], n);
    }
    const double var_within = within / m;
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

double split_ess(const double* draws, int nchain, long ndraw, MeasureWork& work) {
    const SplitColumns s = split_columns(draws, nchain, ndraw);
    gather(s, work.fold);
    return ess_of(work.fold, s.count, s.length, work);
}

double quantile_ess(const double* draws, const std::vector<double>& sorted, int nchain, long ndraw, double prob,
                    MeasureWork& work) {
    const long n = static_cast<long>(nchain) * ndraw;
    if (constant_within_epsilon(draws, n))
        return NAN;
    if (prob == 1.0)
        prob = (static_cast<double>(n) - 0.5) / static_cast<double>(n);
    const double q = quantile7(sorted, prob);
    std::vector<double>& indicator = work.indicator;
    indicator.resize(static_cast<std::size_t>(n));
    for (long i = 0; i < n; ++i)
        indicator[static_cast<std::size_t>(i)] = draws[i] <= q ? 1.0 : 0.0;
    return split_ess(indicator.data(), nchain, ndraw, work);
}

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
    // R's mean of the two middle values, in extended precision as R sums:
    // the exact midpoint, rounded once.
    return static_cast<double>((static_cast<long double>(sorted[half - 1]) + sorted[half]) / 2.0L);
}

namespace {

// Where draw i (chain after chain) sits in the split columns, or -1 for
// the middle draw of an odd count, which the split leaves out.
struct SplitIndex {
    long ndraw;
    long half;
    long operator()(long i) const {
        if (ndraw == 1)
            return i;  // one draw a chain: the chains stay whole
        const long chain = i / ndraw;
        const long pos = i % ndraw;
        if (pos < half)
            return 2 * chain * half + pos;
        if (pos >= ndraw - half)
            return (2 * chain + 1) * half + pos - (ndraw - half);
        return -1;
    }
};

using Normal = boost::math::normal_distribution<double, boost::math::policies::policy<
                                                            boost::math::policies::promote_double<false>>>;

// Rank normalisation of the split columns from the draws in ascending
// order (value, draw index): average ranks for ties among the kept draws,
// then the normal quantile of (r - 3/8) / (S - 2 * 3/8 + 1).
// The normal quantile of every whole rank 1 .. count, kept while the count
// stays the same (it does for every parameter of a chain set).
const std::vector<double>& z_of_whole_ranks(long count, MeasureWork& work) {
    if (static_cast<long>(work.z_table.size()) != count) {
        const Normal normal;
        const double c = 3.0 / 8.0;
        const double denom = static_cast<double>(count) - 2.0 * c + 1.0;
        work.z_table.resize(static_cast<std::size_t>(count));
        for (long r = 1; r <= count; ++r)
            work.z_table[static_cast<std::size_t>(r - 1)] =
                boost::math::quantile(normal, (static_cast<double>(r) - c) / denom);
    }
    return work.z_table;
}

void z_from_order(const std::vector<Ranked>& order, const std::vector<long>& split, long count,
                  std::vector<double>& z, MeasureWork& work) {
    z.resize(static_cast<std::size_t>(count));
    const Normal normal;
    const double c = 3.0 / 8.0;
    const double denom = static_cast<double>(count) - 2.0 * c + 1.0;
    const std::vector<double>& whole = z_of_whole_ranks(count, work);
    const std::size_t n = order.size();
    long rank0 = 0;  // kept draws ranked so far
    for (std::size_t i = 0; i < n;) {
        std::size_t j = i;
        long kept = 0;
        while (j < n && order[j].first == order[i].first) {
            kept += split[static_cast<std::size_t>(order[j].second)] >= 0 ? 1 : 0;
            ++j;
        }
        if (kept > 0) {
            const double rank = (static_cast<double>(rank0 + 1) + static_cast<double>(rank0 + kept)) / 2.0;
            const double v = kept % 2 == 1 ? whole[static_cast<std::size_t>(rank) - 1]
                                           : boost::math::quantile(normal, (rank - c) / denom);
            for (std::size_t k = i; k < j; ++k) {
                const long at = split[static_cast<std::size_t>(order[k].second)];
                if (at >= 0)
                    z[static_cast<std::size_t>(at)] = v;
            }
            rank0 += kept;
        }
        i = j;
    }
}

}  // namespace

Measures measure(const double* draws, int nchain, long ndraw, Probabilities probs, MeasureWork& work) {
    Measures out;
    const long n = static_cast<long>(nchain) * ndraw;
    out.mean = hrm::corrected_mean(draws, n);
    const bool finite = std::all_of(draws, draws + n, [](double v) { return std::isfinite(v); });
    if (!finite) {
        out.median = out.sd = out.mad = out.q_lo = out.q_hi = NAN;
        out.rhat = out.ess_bulk = out.ess_tail = out.mcse_mean = NAN;
        out.mcse_sd = out.mcse_median = out.mcse_q_lo = out.mcse_q_hi = NAN;
        return out;
    }
    // One sort gives the quantiles, the ranks of the draws and, merged from
    // both sides of the median, the order of the folded draws.
    std::vector<Ranked>& order = work.keys;
    sort_draws(draws, n, order, work.spare);
    work.sorted.resize(static_cast<std::size_t>(n));
    for (long i = 0; i < n; ++i)
        work.sorted[static_cast<std::size_t>(i)] = draws[order[static_cast<std::size_t>(i)].second];
    out.median = median_sorted(work.sorted);
    out.sd = n > 1 ? std::sqrt(variance(draws, n)) : NAN;
    out.q_lo = quantile7(work.sorted, probs.lo);
    out.q_hi = quantile7(work.sorted, probs.hi);

    const SplitColumns s = split_columns(draws, nchain, ndraw);
    // Each draw's place in the split columns, worked out once.
    const SplitIndex place{ndraw, s.length};
    std::vector<long>& split = work.split_place;
    split.resize(static_cast<std::size_t>(n));
    for (long i = 0; i < n; ++i)
        split[static_cast<std::size_t>(i)] = place(i);
    const long count = static_cast<long>(s.count) * s.length;
    std::vector<double>& z = work.z;
    std::vector<double>& buffer = work.fold;

    z_from_order(order, split, count, z, work);
    const double rhat_bulk = rhat_of(columns_of(z, s.count, s.length), s.length);
    out.ess_bulk = ess_of(z, s.count, s.length, work);
    gather(s, buffer);
    out.mcse_mean = out.sd / std::sqrt(ess_of(buffer, s.count, s.length, work));

    // Folded draws |x - median| in ascending order: the draws at or below
    // the median from the top down, merged with those above it.
    const std::size_t below = static_cast<std::size_t>(
        std::upper_bound(work.sorted.begin(), work.sorted.end(), out.median) - work.sorted.begin());
    std::vector<Ranked>& folded = work.spare;  // free once the sort is done
    folded.clear();
    std::size_t lo = below;      // next from below, going down
    std::size_t hi = below;      // next from above, going up
    const std::vector<double>& value = work.sorted;  // the sorted draws, beside their keys
    std::vector<double>& fold = work.z;               // the folded draws in order, until z needs it
    fold.clear();
    while (lo > 0 || hi < order.size()) {
        const bool take_lo = hi == order.size() ||
                             (lo > 0 && std::fabs(value[lo - 1] - out.median) <= std::fabs(value[hi] - out.median));
        const std::size_t at = take_lo ? --lo : hi++;
        const double f = std::fabs(value[at] - out.median);
        fold.push_back(f);
        folded.emplace_back(order_key(f), order[at].second);
    }
    out.mad = 1.4826 * median_sorted(fold);
    z_from_order(folded, split, count, z, work);
    const double rhat_tail = rhat_of(columns_of(z, s.count, s.length), s.length);
    out.rhat = max_na(rhat_bulk, rhat_tail);

    // Tail ESS: the indicator of draws at or below each quantile.
    const double ess_q5 = quantile_ess(draws, work.sorted, nchain, ndraw, 0.05, work);
    const double ess_q95 = quantile_ess(draws, work.sorted, nchain, ndraw, 0.95, work);
    out.ess_tail = min_na(ess_q5, ess_q95);

    // Monte Carlo errors of the sd and the quantiles; the tails' ESS serve
    // again when the chosen probabilities are the tails'.
    out.mcse_sd = mcse_sd(draws, nchain, ndraw, work);
    auto ess_at = [&](double p) {
        return p == 0.05 ? ess_q5 : p == 0.95 ? ess_q95 : quantile_ess(draws, work.sorted, nchain, ndraw, p, work);
    };
    out.mcse_median = mcse_quantile(work.sorted, 0.5, ess_at(0.5));
    out.mcse_q_lo = mcse_quantile(work.sorted, probs.lo, ess_at(probs.lo));
    out.mcse_q_hi = mcse_quantile(work.sorted, probs.hi, ess_at(probs.hi));
    return out;
}

}  // namespace summary
