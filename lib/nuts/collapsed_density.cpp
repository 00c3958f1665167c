#include "collapsed_density.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace hrm {

namespace {

// Examinees per block of the likelihood's terms, at the least and a
// multiple of. A block's sums hold one entry per rating cell, so blocks
// are made large enough for their ratings to outnumber the cells (else
// clearing and adding the sums would cost more than the ratings). The size
// depends on the data alone: the blocks' sums, added in block order, are
// the same bits for any number of threads.
constexpr int kBlockUnit = 64;

}  // namespace

// Kernel tables of every rated (item, rater) pair p, ncat x ncat entries
// each from pair_base[p] on, column by column: entry pair_base[p] + x *
// ncat + c is about observed rating x given ideal rating c; a rating's cell
// is the start of its column. Per block, the sums: the log likelihood; per
// item q from item_slot(q), the posterior weights of the ideal ratings
// (width entries) and their partial credit probabilities (width), summed
// over the answers; per rating cell, the posterior weights of the ratings
// with that cell. The gradient is formed from these sums.
struct DensityScratch {
    int block = 0, nblock = 0, stride = 0, cells = 0;  // block: examinees per block
    std::vector<double> sums;     // nblock x stride
    std::vector<double> theta;    // the proficiencies at q
    std::vector<double> exp_theta;
    std::vector<double> dtheta;   // d log likelihood / d theta[r]
    std::vector<double> kernel;   // normalised kernel T(c, x)
    std::vector<double> dshift;   // d log T(c, x) / d(total shift)
    std::vector<double> dspread;  // d log T(c, x) / d(log total spread)
    std::vector<double> step_weight;  // per item, width: exp(-(gamma_0 + ... + gamma_{c-1})) of category c
    std::vector<double> cum_steps;    // per item, width: gamma_0 + ... + gamma_{c-1}
    std::vector<double> exp_beta;     // exp(-beta[q])
    std::vector<double> choice_weight;  // per multiple-choice item: exp(-beta - gamma_0)
    double choice_reach = 0.0;          // the largest |beta + gamma_0| of those items
    std::vector<double> choice_work;    // per block 6 x those items (choice_terms)
    std::vector<double> choice_counts;  // per block, per item: the answers 0, then the answers 1
    std::vector<double> beta;
    std::vector<int> cell;       // per rating: its kernel column
    std::vector<int> pair_base;  // per pair q * nrater + k: its tables' start; -1 when no answer has its rating
    std::vector<double> work;      // per block 7 x width: an answer's weights, evidence, posterior; their
                                   // sums; the sums of the answers summed from logarithms (2 x width)
    std::vector<double> kernel_work;  // 2 x (2 width - 1): a kernel's weights and standardised distances
    // Values of q in constrained form, and the gradient by rater and mode.
    std::vector<double> phi, log_psi, shift, log_spread;
    std::vector<double> gphi, glog_psi, gshift, glog_spread;
    std::vector<double> gitem;  // per item, width: d/dbeta, then d/dgamma_j
};

namespace {

int item_slot(int q, int width) { return 1 + 2 * q * width; }
int cell_slot(const CollapsedDensity& d) { return 1 + 2 * d.nitem * d.width; }

DensityLayout layout_of(const CollapsedDensity& d) {
    DensityLayout at;
    int n = d.nresp;
    if (d.form.draw_mean)
        at.mu = n++;
    at.log_var = n++;
    at.beta = n;
    n += d.form.locations_sum_zero ? d.nitem - 1 : d.nitem;
    at.gamma.resize(d.nitem);
    for (int q = 0; q < d.nitem; ++q) {
        at.gamma[q] = n;
        n += d.ncat[q] - 2;
    }
    at.free_slot.assign(d.nrater, -1);
    at.absorber.assign(d.nrater, -1);
    for (const DensityGroup& g : d.groups)
        for (int k = g.first; k < g.first + g.count; ++k)
            at.absorber[k] = g.first + g.count - 1;
    int nfree = 0;
    for (int k = 0; k < d.nrater; ++k)
        if (k != at.absorber[k])
            at.free_slot[k] = nfree++;
    at.phi = n;
    at.log_psi = n + nfree;
    at.shift = at.log_psi + nfree;
    at.log_spread = at.shift + d.nmode;
    at.dim = at.log_spread + d.nmode;
    return at;
}

// Every rater's phi and log psi at q, the absorbing raters' as 0.0 minus
// the sum of their group's others (+0, not -0, when the sum is 0: the draw
// files print the sign).
void rater_values(const CollapsedDensity& d, const double* q, double* phi, double* log_psi) {
    const DensityLayout& at = d.at;
    for (int k = 0; k < d.nrater; ++k)
        if (at.free_slot[k] >= 0) {
            phi[k] = q[at.phi + at.free_slot[k]];
            log_psi[k] = q[at.log_psi + at.free_slot[k]];
        }
    for (const DensityGroup& g : d.groups) {
        const int a = g.first + g.count - 1;
        double sp = 0.0, sl = 0.0;
        for (int k = g.first; k < a; ++k) {
            sp += phi[k];
            sl += log_psi[k];
        }
        phi[a] = 0.0 - sp;
        log_psi[a] = 0.0 - sl;
    }
}

// Every item's location at q, the last one's as 0.0 minus the others' sum
// when the locations sum to 0.
void location_values(const CollapsedDensity& d, const double* q, double* beta) {
    const int nfree = d.form.locations_sum_zero ? d.nitem - 1 : d.nitem;
    double bsum = 0.0;
    for (int i = 0; i < nfree; ++i) {
        beta[i] = q[d.at.beta + i];
        bsum += q[d.at.beta + i];
    }
    if (nfree < d.nitem)
        beta[d.nitem - 1] = 0.0 - bsum;
}

// Item i's ncat - 1 steps at q, the last as 0.0 minus the others' sum.
void step_values(const CollapsedDensity& d, const double* q, int i, double* gamma) {
    const int K = d.ncat[i];
    double gsum = 0.0;
    for (int j = 0; j + 2 < K; ++j) {
        gamma[j] = q[d.at.gamma[i] + j];
        gsum += gamma[j];
    }
    gamma[K - 2] = 0.0 - gsum;
}

// The rater and mode values of q, absorbing raters and mode 0 included.
void kernel_values(const CollapsedDensity& d, const double* q, DensityScratch& s) {
    const DensityLayout& at = d.at;
    rater_values(d, q, s.phi.data(), s.log_psi.data());
    s.shift[0] = 0.0;
    s.log_spread[0] = 0.0;
    for (int m = 1; m <= d.nmode; ++m) {
        s.shift[m] = q[at.shift + m - 1];
        s.log_spread[m] = q[at.log_spread + m - 1];
    }
}

// Kernel of a rater with total shift delta and spread sigma over ncat
// categories, rows normalised, and the derivatives of its logarithm. Row c
// falls off like exp(-t^2 / 2), t = (x - c - delta) / sigma; a row whose
// weights all underflow is formed relative to its largest weight.
void fill_kernel(int ncat, int width, double delta, double sigma, double* T, double* Gd, double* Gl,
                 double* work) {
    double* pe = work;  // by x - c + ncat - 1
    double* pt = work + 2 * ncat - 1;
    for (int i = 0; i < 2 * ncat - 1; ++i) {
        pt[i] = (i - (ncat - 1) - delta) / sigma;
        pe[i] = std::exp(-0.5 * pt[i] * pt[i]);
    }
    for (int c = 0; c < ncat; ++c) {
        const int o = ncat - 1 - c;  // index of x = 0
        double sum = 0.0;
        for (int x = 0; x < ncat; ++x)
            sum += pe[o + x];
        double top = 0.0;  // log of the weight the row is relative to
        if (!(sum >= 1e-280)) {
            top = -std::numeric_limits<double>::infinity();
            for (int x = 0; x < ncat; ++x)
                top = std::max(top, -0.5 * pt[o + x] * pt[o + x]);
            sum = 0.0;
            for (int x = 0; x < ncat; ++x)
                sum += std::exp(-0.5 * pt[o + x] * pt[o + x] - top);
        }
        double md = 0.0, ml = 0.0;
        for (int x = 0; x < ncat; ++x) {
            const double tx = pt[o + x];
            const double w = (top == 0.0 ? pe[o + x] : std::exp(-0.5 * tx * tx - top)) / sum;
            T[x * width + c] = w;
            md += w * tx;
            ml += w * tx * tx;
        }
        for (int x = 0; x < ncat; ++x) {
            const double tx = pt[o + x];
            Gd[x * width + c] = (tx - md) / sigma;
            Gl[x * width + c] = tx * tx - ml;
        }
    }
}

void fill_kernels(const CollapsedDensity& d, DensityScratch& s) {
    for (int q = 0; q < d.nrated; ++q)
        for (int k = 0; k < d.nrater; ++k) {
            const int p = q * d.nrater + k;
            if (s.pair_base[p] < 0)
                continue;
            const int m = d.mode_of[p];
            const std::size_t at = s.pair_base[p];
            fill_kernel(d.ncat[q], d.ncat[q], s.phi[k] + s.shift[m], std::exp(s.log_psi[k] + s.log_spread[m]),
                        s.kernel.data() + at, s.dshift.data() + at, s.dspread.data() + at, s.kernel_work.data());
        }
}

void fill_items(const CollapsedDensity& d, const double* q, DensityScratch& s) {
    const int w = d.width;
    location_values(d, q, s.beta.data());
    for (int i = 0; i < d.nitem; ++i) {
        s.exp_beta[i] = std::exp(-s.beta[i]);
        const int K = d.ncat[i];
        double* cum = s.cum_steps.data() + static_cast<std::size_t>(i) * w;
        double* sw = s.step_weight.data() + static_cast<std::size_t>(i) * w;
        cum[0] = 0.0;
        step_values(d, q, i, cum + 1);  // then summed in place
        for (int j = 1; j < K; ++j)
            cum[j] += cum[j - 1];
        for (int c = 0; c < K; ++c)
            sw[c] = std::exp(-cum[c]);
    }
    s.choice_reach = 0.0;
    for (int i = d.nrated; i < d.nitem; ++i) {
        const double cum1 = s.cum_steps[static_cast<std::size_t>(i) * w + 1];
        s.choice_weight[i - d.nrated] = s.exp_beta[i] * s.step_weight[static_cast<std::size_t>(i) * w + 1];
        s.choice_reach = std::max(s.choice_reach, std::abs(s.beta[i] + cum1));
    }
}

// The terms of answer r's rating of item q (ratings from..to-1) when the
// products of its evidence underflow: everything from logarithms, relative
// to the largest term. Adds d/dtheta to dtheta[r], the posterior weights
// and partial credit probabilities to slow (2 x width) and the posterior
// weights to the ratings' cells; returns log(m / z) (-inf when no ideal
// rating fits the ratings). Out of line, so that the common case's arrays
// stay in registers.
[[gnu::noinline]] double answer_from_logs(const CollapsedDensity& d, DensityScratch& s, int q, int r, int from,
                                          int to, double* slow, double* cells) {
    const int K = d.ncat[q], w = d.width;
    const double* cum = s.cum_steps.data() + static_cast<std::size_t>(q) * w;
    const double diff = s.theta[r] - s.beta[q];
    std::vector<double> lp(K), le(K);
    double ptop = -std::numeric_limits<double>::infinity(), etop = ptop;
    for (int c = 0; c < K; ++c) {
        lp[c] = c * diff - cum[c];
        le[c] = lp[c];
        for (int j = from; j < to; ++j)
            le[c] += std::log(s.kernel[s.cell[j] + c]);
        ptop = std::max(ptop, lp[c]);
        etop = std::max(etop, le[c]);
    }
    double z = 0.0, m = 0.0;
    for (int c = 0; c < K; ++c) {
        lp[c] = std::exp(lp[c] - ptop);
        le[c] = std::exp(le[c] - etop);
        z += lp[c];
        m += le[c];
    }
    double dth = 0.0;
    for (int c = 0; c < K; ++c) {
        lp[c] /= z;
        le[c] /= m;
        slow[c] += le[c];
        slow[w + c] += lp[c];
        dth += c * (le[c] - lp[c]);
    }
    s.dtheta[r] += dth;
    for (int j = from; j < to; ++j)
        for (int c = 0; c < K; ++c)
            cells[s.cell[j] + c] += le[c];
    return etop + std::log(m) - ptop - std::log(z);
}

// c ? a : b without a branch, so that a loop of them vectorises.
inline double pick(bool c, double a, double b) {
    const std::uint64_t mask = 0 - static_cast<std::uint64_t>(c);
    return std::bit_cast<double>((std::bit_cast<std::uint64_t>(a) & mask) | (std::bit_cast<std::uint64_t>(b) & ~mask));
}

// Multiplies an answer's likelihood ratio f (0 < f <= 1) into the running
// product, whose log goes to loglik once it is small; when f itself is so
// small that the product may have underflowed, the logs of the product
// before and of f go instead.
inline void take_ratio(double f, double& ratio, double& loglik) {
    const double before = ratio;
    ratio *= f;
    if (ratio < 1e-200) {
        loglik += f < 1e-100 ? std::log(before) + std::log(f) : std::log(ratio);
        ratio = 1.0;
    }
}

// An item's sums over the block's answers into its slot it: the posterior
// weights wsum and partial credit probabilities psum of its K categories,
// each plus those of the answers summed from logarithms (slow, then
// cleared).
template <typename Sums>
void put_item_sums(double* it, int w, int K, const Sums& wsum, const Sums& psum, double* slow) {
    for (int c = 0; c < K; ++c) {
        it[c] = wsum[c] + slow[c];
        it[w + c] = psum[c] + slow[w + c];
        slow[c] = slow[w + c] = 0.0;
    }
}

// x[0] + ... + x[n-1] in order.
double sum_of(const double* x, int n) {
    double t = 0.0;
    for (int c = 0; c < n; ++c)
        t += x[c];
    return t;
}

// The terms of item q's answers by the block's examinees begin..end-1, for
// any ncat K, with the block's work arrays (5 x width): adds each answer's
// d/dtheta to dtheta[r], the posterior weights of the ideal ratings and
// their partial credit probabilities to the item's sums and to each
// rating's cell, and multiplies the answers' likelihood ratios m / z into
// ratio (its log into loglik when it gets small). Items of up to 6
// categories take item_terms_paired instead.
template <bool Safe>
void item_terms(const CollapsedDensity& d, DensityScratch& s, int q, int begin, int end, double* work,
                double* slow, double* sums, double& running_ratio, double& running_loglik) {
    // Copies, which no store through a pointer below can change.
    double ratio = running_ratio, loglik = running_loglik;
    const int K = d.ncat[q];
    double* pw = work;
    double* e = pw + K;
    double* wpost = e + K;  // also c (wpost[c] - P[c]) on the way
    double* wsum = wpost + K;  // over the block's answers
    double* psum = wsum + K;
    for (int c = 0; c < K; ++c)
        wsum[c] = psum[c] = 0.0;
    const int w = d.width;
    const RatedAnswers& ra = d.ans;
    const double* sw = s.step_weight.data() + static_cast<std::size_t>(q) * w;
    const double* cum = s.cum_steps.data() + static_cast<std::size_t>(q) * w;
    const double beta = s.beta[q], exp_beta = s.exp_beta[q];
    double* cells = sums + cell_slot(d);
    for (int r = begin; r < end; ++r) {
        const int i = r * d.nrated + q;
        const int from = ra.from[i], to = ra.from[i + 1];
        if (from == to)
            continue;  // no rating: the answer's terms are 0
        // Partial credit weights u^c exp(-cum_c), u = exp(theta - beta);
        // far out, relative to the largest weight, from logarithms.
        const double diff = s.theta[r] - beta;
        if (std::abs(diff) * (K - 1) < 300.0) {
            // u^c as u^(c/2) u^(c - c/2): a short chain of products.
            e[0] = 1.0;
            if (K > 1)
                e[1] = s.exp_theta[r] * exp_beta;
            for (int c = 2; c < K; ++c)
                e[c] = e[c / 2] * e[c - c / 2];
            for (int c = 0; c < K; ++c)
                pw[c] = e[c] * sw[c];
        } else {
            double top = -std::numeric_limits<double>::infinity();
            for (int c = 0; c < K; ++c)
                top = std::max(top, c * diff - cum[c]);
            for (int c = 0; c < K; ++c)
                pw[c] = std::exp(c * diff - cum[c] - top);
        }
        for (int c = 0; c < K; ++c)
            e[c] = pw[c];
        for (int j = from; j < to; ++j) {
            const double* col = s.kernel.data() + s.cell[j];
            for (int c = 0; c < K; ++c)
                e[c] *= col[c];
        }
        const double z = sum_of(pw, K);
        const double m = sum_of(e, K);
        if constexpr (Safe) {
            if (!(m >= 1e-280)) {
                loglik += answer_from_logs(d, s, q, r, from, to, slow, cells);
                continue;
            }
        }
        const double im = 1.0 / m, iz = 1.0 / z;
        for (int c = 0; c < K; ++c) {
            const double wc = e[c] * im;
            pw[c] *= iz;
            wsum[c] += wc;
            psum[c] += pw[c];
            e[c] = wc;
            wpost[c] = c * (wc - pw[c]);
        }
        s.dtheta[r] += sum_of(wpost, K);
        for (int j = from; j < to; ++j) {
            double* a = cells + s.cell[j];
            for (int c = 0; c < K; ++c)
                a[c] += e[c];  // the posterior weights
        }
        take_ratio(m * iz, ratio, loglik);
    }
    running_ratio = ratio;
    running_loglik = loglik;
    put_item_sums(sums + item_slot(q, w), w, K, wsum, psum, slow);
}

// Two doubles in one register: each lane's arithmetic is that of a double
// alone, so that two categories take one instruction.
using Pair = double __attribute__((vector_size(16)));

inline Pair load_pair(const double* p) {
    Pair v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline void store_pair(double* p, Pair v) { std::memcpy(p, &v, sizeof v); }

// Values of categories 0..KC-1 in registers: KC / 2 pairs and, for an odd
// KC, the last alone.
template <int KC>
struct Lanes {
    static constexpr int pairs = KC / 2;
    Pair p[pairs] = {};
    double last = 0.0;
    double operator[](int c) const { return c < 2 * pairs ? p[c / 2][c % 2] : last; }
};

// x[Off] + ... + x[Off + N - 1] pairwise, which shortens the chain of
// dependent additions.
template <int N, int Off, int KC>
double lane_sum(const Lanes<KC>& x) {
    if constexpr (N == 1)
        return x[Off];
    else
        return lane_sum<N / 2, Off>(x) + lane_sum<N - N / 2, Off + N / 2>(x);
}

// item_terms for an item of KC categories (the loops unroll), the
// categories in pairs, and the sums over the categories pairwise.
template <int KC, bool Safe>
void item_terms_paired(const CollapsedDensity& d, DensityScratch& s, int q, int begin, int end, double* slow,
                       double* sums, double& running_ratio, double& running_loglik) {
    // Copies, which no store through a pointer below can change.
    double ratio = running_ratio, loglik = running_loglik;
    constexpr int NP = KC / 2;
    constexpr bool odd = KC % 2 != 0;
    const int w = d.width;
    const RatedAnswers& ra = d.ans;
    const double* sw = s.step_weight.data() + static_cast<std::size_t>(q) * w;
    const double* cum = s.cum_steps.data() + static_cast<std::size_t>(q) * w;
    const double beta = s.beta[q], exp_beta = s.exp_beta[q];
    const double* kernel = s.kernel.data();
    const double* theta = s.theta.data();
    const double* exp_theta = s.exp_theta.data();
    double* dtheta = s.dtheta.data();
    const int* cell = s.cell.data();
    const int* rated_from = ra.from.data();
    double* cells = sums + cell_slot(d);
    Lanes<KC> steps, wsum, psum;
    for (int i = 0; i < NP; ++i)
        steps.p[i] = load_pair(sw + 2 * i);
    if constexpr (odd)
        steps.last = sw[KC - 1];
    for (int r = begin; r < end; ++r) {
        const int i = r * d.nrated + q;
        const int from = rated_from[i], to = rated_from[i + 1];
        if (from == to)
            continue;  // no rating: the answer's terms are 0
        Lanes<KC> pw;
        const double diff = theta[r] - beta;
        if (std::abs(diff) * (KC - 1) < 300.0) {
            double u[KC];
            u[0] = 1.0;
            if constexpr (KC > 1)
                u[1] = exp_theta[r] * exp_beta;
            for (int c = 2; c < KC; ++c)
                u[c] = u[c / 2] * u[c - c / 2];
            for (int i2 = 0; i2 < NP; ++i2)
                pw.p[i2] = Pair{u[2 * i2], u[2 * i2 + 1]} * steps.p[i2];
            if constexpr (odd)
                pw.last = u[KC - 1] * steps.last;
        } else {
            double top = -std::numeric_limits<double>::infinity();
            for (int c = 0; c < KC; ++c)
                top = std::max(top, c * diff - cum[c]);
            double u[KC];
            for (int c = 0; c < KC; ++c)
                u[c] = std::exp(c * diff - cum[c] - top);
            for (int i2 = 0; i2 < NP; ++i2)
                pw.p[i2] = Pair{u[2 * i2], u[2 * i2 + 1]};
            if constexpr (odd)
                pw.last = u[KC - 1];
        }
        Lanes<KC> e = pw;
        for (int j = from; j < to; ++j) {
            const double* col = kernel + cell[j];
            for (int i2 = 0; i2 < NP; ++i2)
                e.p[i2] *= load_pair(col + 2 * i2);
            if constexpr (odd)
                e.last *= col[KC - 1];
        }
        const double z = lane_sum<KC, 0>(pw);
        const double m = lane_sum<KC, 0>(e);
        if constexpr (Safe) {
            if (!(m >= 1e-280)) {
                loglik += answer_from_logs(d, s, q, r, from, to, slow, cells);
                continue;
            }
        }
        const double im = 1.0 / m, iz = 1.0 / z;
        const Pair im2 = {im, im}, iz2 = {iz, iz};
        Lanes<KC> wpost;  // c (w[c] - P[c])
        for (int i2 = 0; i2 < NP; ++i2) {
            const Pair wc = e.p[i2] * im2;
            const Pair pc = pw.p[i2] * iz2;
            wsum.p[i2] += wc;
            psum.p[i2] += pc;
            e.p[i2] = wc;
            wpost.p[i2] = Pair{2.0 * i2, 2.0 * i2 + 1.0} * (wc - pc);
        }
        if constexpr (odd) {
            const double wc = e.last * im;
            const double pc = pw.last * iz;
            wsum.last += wc;
            psum.last += pc;
            e.last = wc;
            wpost.last = (KC - 1) * (wc - pc);
        }
        dtheta[r] += lane_sum<KC, 0>(wpost);
        for (int j = from; j < to; ++j) {
            double* a = cells + cell[j];  // adds the posterior weights
            for (int i2 = 0; i2 < NP; ++i2)
                store_pair(a + 2 * i2, load_pair(a + 2 * i2) + e.p[i2]);
            if constexpr (odd)
                a[KC - 1] += e.last;
        }
        take_ratio(m * iz, ratio, loglik);
    }
    running_ratio = ratio;
    running_loglik = loglik;
    put_item_sums(sums + item_slot(q, w), w, KC, wsum, psum, slow);
}

// One examinee's multiple-choice answers xs when exp(theta) = eth, the
// items' weights of category 1 at theta = 0 cw: adds the probabilities
// P(0) and P(1) to the items' s0, s1; each answer's P(x) into factor, its
// term x - P(1) of d/dtheta into term. A missing answer (x = 2) adds
// P times 0 and has factor 1 and term (2 - P(1)) times 0, each +0.
void choice_near(int nmc, const int* __restrict xs, const double* __restrict cw, double eth, double* __restrict s0,
                 double* __restrict s1, double* __restrict factor, double* __restrict term) {
    for (int j = 0; j < nmc; ++j) {
        const int x = xs[j];
        const double v = eth * cw[j];
        const double p0 = 1.0 / (1.0 + v);
        const double p1 = v * p0;
        const double seen = pick(x < 2, 1.0, 0.0);
        s0[j] += p0 * seen;
        s1[j] += p1 * seen;
        factor[j] = pick(x < 2, pick(x == 1, p1, p0), 1.0);
        term[j] = (x - p1) * seen;
    }
}

// An examinee's factors and d/dtheta terms (choice_near's) multiplied into
// ratio and added to dth, in order.
void choice_ratios(int nmc, const double* factor, const double* term, double& dth, double& ratio, double& loglik) {
    for (int j = 0; j < nmc; ++j) {
        dth += term[j];
        take_ratio(factor[j], ratio, loglik);
    }
}

// choice_near of one examinee into factor and term, two items to a
// register, and in the same loop choice_ratios of the examinee before
// (before_factor, before_term): the chain of products of the one runs
// while the other's divisions do.
void choice_near_after(int nmc, const int* xs, const double* cw, double eth, double* s0, double* s1, double* factor,
                       double* term, const double* before_factor, const double* before_term, double& dth,
                       double& ratio, double& loglik) {
    const Pair eth2 = {eth, eth}, one = {1.0, 1.0}, two = {2.0, 2.0}, zero = {0.0, 0.0};
    int j = 0;
    for (; j + 1 < nmc; j += 2) {
        const Pair x = {static_cast<double>(xs[j]), static_cast<double>(xs[j + 1])};
        const Pair v = eth2 * load_pair(cw + j);
        const Pair p0 = one / (one + v);
        const Pair p1 = v * p0;
        const Pair seen = x < two ? one : zero;
        store_pair(s0 + j, load_pair(s0 + j) + p0 * seen);
        store_pair(s1 + j, load_pair(s1 + j) + p1 * seen);
        store_pair(factor + j, x < two ? (x == one ? p1 : p0) : one);
        store_pair(term + j, (x - p1) * seen);
        dth += before_term[j];
        take_ratio(before_factor[j], ratio, loglik);
        dth += before_term[j + 1];
        take_ratio(before_factor[j + 1], ratio, loglik);
    }
    if (j < nmc) {
        choice_near(1, xs + j, cw + j, eth, s0 + j, s1 + j, factor + j, term + j);
        dth += before_term[j];
        take_ratio(before_factor[j], ratio, loglik);
    }
}

// The terms of the multiple-choice answers (two categories, the answer x
// observed) of the block's examinees, examinee by examinee: an answer's
// likelihood is P(x), its posterior weight 1 on x. Adds to dtheta[r] and
// the items' sums, and multiplies into ratio. A missing answer takes the
// factor 1 (ratio stays at or above 1e-200 between answers, so nothing
// else moves) and adds +0, which changes only a -0: the sums start at +0
// and add values >= 0, and d/dtheta, from +0, is never -0 (a sum is -0
// only of two -0). So the loops need no branch on the answers: the
// answers 0 and 1 come at random, and a branch on them is mispredicted
// every other time.
void choice_terms(const CollapsedDensity& d, DensityScratch& s, int begin, int end, double* sums, double* work,
                  double& running_ratio, double& running_loglik) {
    // Copies, which no store through a pointer below can change.
    double ratio = running_ratio, loglik = running_loglik;
    const int w = d.width;
    const int first = d.nrated, nmc = d.nitem - d.nrated;
    // Per item, over the block's answers, the sums of P(0) and P(1); per
    // answer of the examinee, its factor and its term of d/dtheta.
    double* s0 = work;
    double* s1 = s0 + nmc;
    // Two examinees' factors and terms: the one being formed and the one
    // before, whose products are taken meanwhile.
    double* factor[2] = {s1 + nmc, s1 + 2 * nmc};
    double* term[2] = {s1 + 3 * nmc, s1 + 4 * nmc};
    std::fill(work, work + 2 * nmc, 0.0);
    int pending = -1;  // the examinee whose products are still to be taken
    int side = 0;      // its buffers' side
    auto take_pending = [&] {
        if (pending < 0)
            return;
        double dth = 0.0;
        choice_ratios(nmc, factor[side], term[side], dth, ratio, loglik);
        s.dtheta[pending] += dth;
        pending = -1;
    };
    // Weight of category 1 at theta = 0, exp(-beta - gamma_0), per item; the
    // largest |beta + gamma_0| bounds how far out an examinee may be for
    // the weights to be formed as products.
    const double* cw = s.choice_weight.data();
    const double reach = s.choice_reach;
    for (int r = begin; r < end; ++r) {
        const int* xs = d.choices.data() + static_cast<std::size_t>(r) * nmc;
        const double th = s.theta[r], eth = s.exp_theta[r];
        if (std::abs(th) + reach < 300.0) {
            if (pending < 0) {
                choice_near(nmc, xs, cw, eth, s0, s1, factor[1 - side], term[1 - side]);
            } else {
                double pending_dth = 0.0;
                choice_near_after(nmc, xs, cw, eth, s0, s1, factor[1 - side], term[1 - side], factor[side],
                                  term[side], pending_dth, ratio, loglik);
                s.dtheta[pending] += pending_dth;
            }
            pending = r;
            side = 1 - side;
            continue;
        }
        // Far out: each answer in turn, from logarithms where P(x) underflows.
        take_pending();
        double dth = 0.0;
        for (int j = 0; j < nmc; ++j) {
            const int x = xs[j];
            if (x >= 2)
                continue;
            const int q = first + j;
            // a = theta - beta - gamma_0; P(1) = 1 / (1 + e^-a)
            const double a = th - s.beta[q] - s.cum_steps[static_cast<std::size_t>(q) * w + 1];
            const double v = std::exp(-std::abs(a));
            const double small = v / (1.0 + v);
            const double p1 = a > 0 ? 1.0 - small : small;
            const double p0 = a > 0 ? small : 1.0 - small;
            s0[j] += p0;
            s1[j] += p1;
            dth += x - p1;
            const double px = x == 1 ? p1 : p0;
            if (px > 0.0)
                take_ratio(px, ratio, loglik);
            else  // below the smallest double: log P(x) = -|a| - log(1 + e^-|a|)
                loglik += -std::abs(a) - std::log1p(v);
        }
        s.dtheta[r] += dth;
    }
    take_pending();
    // The block's counts of the answers 0 and 1 of each item.
    const double* counts = s.choice_counts.data() + static_cast<std::size_t>(begin / s.block) * 2 * nmc;
    for (int j = 0; j < nmc; ++j) {
        double* it = sums + item_slot(first + j, w);
        it[0] = counts[j];
        it[1] = counts[nmc + j];
        it[w] = s0[j];
        it[w + 1] = s1[j];
    }
    running_ratio = ratio;
    running_loglik = loglik;
}

// Log likelihood and its terms of the block's examinees into the block's
// sums, item by item.
template <bool Safe>
void block_terms_as(const CollapsedDensity& d, DensityScratch& s, int block) {
    double* sums = s.sums.data() + static_cast<std::size_t>(block) * s.stride;
    std::fill(sums, sums + s.stride, 0.0);
    const int begin = block * s.block;
    const int end = std::min(d.nresp, begin + s.block);
    double* work = s.work.data() + static_cast<std::size_t>(block) * 7 * d.width;
    double* slow = work + 5 * d.width;
    double* choice_work = s.choice_work.data() + static_cast<std::size_t>(block) * 6 * (d.nitem - d.nrated);
    for (int r = begin; r < end; ++r) {
        s.exp_theta[r] = std::exp(s.theta[r]);
        s.dtheta[r] = 0.0;
    }
    double loglik = 0.0;
    double ratio = 1.0;
    if (d.nitem > d.nrated)
        choice_terms(d, s, begin, end, sums, choice_work, ratio, loglik);
    for (int q = 0; q < d.nrated; ++q) {
        switch (d.ncat[q]) {
        case 2: item_terms_paired<2, Safe>(d, s, q, begin, end, slow, sums, ratio, loglik); break;
        case 3: item_terms_paired<3, Safe>(d, s, q, begin, end, slow, sums, ratio, loglik); break;
        case 4: item_terms_paired<4, Safe>(d, s, q, begin, end, slow, sums, ratio, loglik); break;
        case 5: item_terms_paired<5, Safe>(d, s, q, begin, end, slow, sums, ratio, loglik); break;
        case 6: item_terms_paired<6, Safe>(d, s, q, begin, end, slow, sums, ratio, loglik); break;
        default: item_terms<Safe>(d, s, q, begin, end, work, slow, sums, ratio, loglik); break;
        }
    }
    sums[0] = loglik + std::log(ratio);
}

// The block's terms, the products of the evidence taken as they come; a
// block where one underflowed (its log likelihood or a d/dtheta not a
// finite number) is formed again with the answers whose evidence is below
// 1e-280 summed from logarithms. The check costs nothing per answer.
void block_terms(const CollapsedDensity& d, DensityScratch& s, int block) {
    block_terms_as<false>(d, s, block);
    const int begin = block * s.block;
    const int end = std::min(d.nresp, begin + s.block);
    double check = s.sums[static_cast<std::size_t>(block) * s.stride];
    for (int r = begin; r < end; ++r)
        check += s.dtheta[r];
    if (!std::isfinite(check))
        block_terms_as<true>(d, s, block);
}

}  // namespace

CollapsedDensity make_collapsed_density(RatedAnswers ans, std::vector<int> mode_of, int nmode,
                                        std::vector<DensityGroup> groups, bool noncentred, WorkerPool* pool,
                                        PosteriorForm form, int nmc, std::vector<int> choices) {
    CollapsedDensity d;
    d.nresp = ans.nresp;
    d.nrated = ans.nrated;
    d.nitem = ans.nrated + nmc;
    d.nrater = ans.nrater;
    d.nmode = nmode;
    d.width = std::max(ans.width, nmc > 0 ? 2 : 0);
    d.ncat = ans.ncat;
    d.ncat.resize(d.nitem, 2);
    d.choices = std::move(choices);
    d.form = form;
    d.mode_of = std::move(mode_of);
    d.groups = std::move(groups);
    d.noncentred = noncentred;
    d.pool = pool;
    d.ans = std::move(ans);
    d.at = layout_of(d);

    auto s = std::make_shared<DensityScratch>();
    const int w = d.width;
    const int npair = d.nrated * d.nrater;
    s->pair_base.assign(npair, -1);
    const RatedAnswers& ra = d.ans;
    s->cell.resize(ra.rater_of.size());
    for (int i = 0; i < d.nresp * d.nrated; ++i)
        for (int j = ra.from[i]; j < ra.from[i + 1]; ++j) {
            const int q = i % d.nrated, K = d.ncat[q];
            const int p = q * d.nrater + ra.rater_of[j];
            if (s->pair_base[p] < 0) {
                s->pair_base[p] = s->cells;
                s->cells += K * K;
            }
            s->cell[j] = s->pair_base[p] + ra.score_of[j] * K;
        }
    s->stride = cell_slot(d) + s->cells;
    const double per_examinee = d.nresp > 0 ? static_cast<double>(ra.rater_of.size()) / d.nresp : 0.0;
    const int units = per_examinee > 0.0 ? static_cast<int>(s->cells / (per_examinee * kBlockUnit)) + 1 : 1;
    s->block = kBlockUnit * units;
    s->nblock = (d.nresp + s->block - 1) / s->block;
    s->sums.assign(static_cast<std::size_t>(s->nblock) * s->stride, 0.0);
    s->theta.assign(d.nresp, 0.0);
    s->dtheta.assign(d.nresp, 0.0);
    s->exp_theta.assign(d.nresp, 0.0);
    s->kernel.assign(s->cells, 0.0);
    s->dshift = s->kernel;
    s->dspread = s->kernel;
    s->step_weight.assign(static_cast<std::size_t>(d.nitem) * w, 0.0);
    s->cum_steps = s->step_weight;
    s->exp_beta.assign(d.nitem, 0.0);
    s->choice_weight.assign(d.nitem - d.nrated, 0.0);
    const int nmc_items = d.nitem - d.nrated;
    s->choice_work.assign(static_cast<std::size_t>(s->nblock) * 6 * nmc_items, 0.0);
    s->choice_counts.assign(static_cast<std::size_t>(s->nblock) * 2 * nmc_items, 0.0);
    for (int r = 0; r < d.nresp; ++r)
        for (int j = 0; j < nmc_items; ++j) {
            const int x = d.choices[static_cast<std::size_t>(r) * nmc_items + j];
            if (x == 0 || x == 1)
                s->choice_counts[(static_cast<std::size_t>(r / s->block) * 2 + x) * nmc_items + j] += 1.0;
        }
    s->beta.assign(d.nitem, 0.0);
    s->work.assign(static_cast<std::size_t>(s->nblock) * 7 * w, 0.0);
    s->kernel_work.assign(2 * (2 * w - 1), 0.0);
    s->phi.assign(d.nrater, 0.0);
    s->log_psi.assign(d.nrater, 0.0);
    s->shift.assign(d.nmode + 1, 0.0);
    s->log_spread.assign(d.nmode + 1, 0.0);
    s->gitem.assign(static_cast<std::size_t>(d.nitem) * w, 0.0);
    s->gphi = s->phi;
    s->glog_psi = s->log_psi;
    s->gshift = s->shift;
    s->glog_spread = s->log_spread;
    d.scratch = std::move(s);
    return d;
}

double collapsed_log_density_gradient(const void* model, const double* q, double* grad) {
    const CollapsedDensity& d = *static_cast<const CollapsedDensity*>(model);
    DensityScratch& s = *d.scratch;
    const DensityLayout& at = d.at;
    const int n = d.nresp;
    const int w = d.width;
    const double mu = at.mu >= 0 ? q[at.mu] : d.form.mean;
    const double tau = q[at.log_var];
    const double var = std::exp(tau);
    const double sigma = std::exp(0.5 * tau);
    for (int r = 0; r < n; ++r)
        s.theta[r] = d.noncentred ? mu + sigma * q[r] : q[r];
    fill_items(d, q, s);
    kernel_values(d, q, s);
    fill_kernels(d, s);

    // The blocks' sums, in block order, into block 0's.
    double* tot = s.sums.data();
    auto add_block = [&](int b) {
        const double* part = s.sums.data() + static_cast<std::size_t>(b) * s.stride;
        for (int i = 0; i < s.stride; ++i)
            tot[i] += part[i];
    };
    if (d.pool != nullptr && d.pool->threads > 1) {
        // The pool cuts the examinees into chunks; a chunk runs the blocks
        // that start in it. The caller adds a chunk's blocks as soon as the
        // chunks up to it are done, alongside the later chunks' work.
        for_blocks_in_order(
            *d.pool, n,
            [&](int r0, int r1) {
                for (int b = (r0 + s.block - 1) / s.block; b * s.block < r1; ++b)
                    block_terms(d, s, b);
            },
            [&](int r0, int r1) {
                for (int b = std::max(1, (r0 + s.block - 1) / s.block); b * s.block < r1; ++b)
                    add_block(b);
            });
    } else {
        for (int b = 0; b < s.nblock; ++b)
            block_terms(d, s, b);
        for (int b = 1; b < s.nblock; ++b)
            add_block(b);
    }
    double lp = s.nblock > 0 ? tot[0] : 0.0;
    for (int i = 0; i < at.dim; ++i)
        grad[i] = 0.0;

    // Proficiencies and population.
    // Inverse gamma(a, b) of var, with the Jacobian var: -(a + 1) tau - b / var + tau.
    const double shape = d.form.var_shape, scale = d.form.var_scale;
    double dmu = -mu / d.form.mu_var;
    double dtau = -shape + scale / var;
    lp += -shape * tau - scale / var;
    if (at.mu >= 0)
        lp -= 0.5 * mu * mu / d.form.mu_var;
    if (d.noncentred) {
        for (int r = 0; r < n; ++r) {
            const double z = q[r];
            lp -= 0.5 * z * z;
            grad[r] = -z + sigma * s.dtheta[r];
            dmu += s.dtheta[r];
            dtau += 0.5 * sigma * z * s.dtheta[r];
        }
    } else {
        double ss = 0.0, sd = 0.0;
        const double ivar = 1.0 / var;
        for (int r = 0; r < n; ++r) {
            const double dv = q[r] - mu;
            ss += dv * dv;
            sd += dv;
            grad[r] = s.dtheta[r] - dv * ivar;
        }
        lp += -0.5 * n * tau - 0.5 * ss / var;
        dmu += sd / var;
        dtau += -0.5 * n + 0.5 * ss / var;
    }
    if (at.mu >= 0)
        grad[at.mu] = dmu;
    grad[at.log_var] = dtau;

    // Items: the last location and each item's last step absorb.
    // d log m / d beta = E_P[c] - E_w[c], d log m / d gamma_j = P(c > j) -
    // w(c > j), summed over the item's answers.
    std::vector<double>& gitem = s.gitem;  // per item: d/dbeta, then d/dgamma_j
    for (int i = 0; i < d.nitem; ++i) {
        const double* it = tot + item_slot(i, w);
        const int K = d.ncat[i];
        double* g = gitem.data() + static_cast<std::size_t>(i) * w;
        g[0] = 0.0;
        for (int c = 1; c < K; ++c)
            g[0] += c * (it[w + c] - it[c]);
        double tail = 0.0;
        for (int j = K - 2; j >= 0; --j) {
            tail += it[w + j + 1] - it[j + 1];
            g[1 + j] = tail;
        }
    }
    const bool absorbs = d.form.locations_sum_zero;
    const double last = absorbs ? gitem[static_cast<std::size_t>(d.nitem - 1) * w] : 0.0;
    for (int i = 0; i < (absorbs ? d.nitem - 1 : d.nitem); ++i) {
        const double b = q[at.beta + i];
        lp -= 0.5 * b * b / d.form.beta_var;
        grad[at.beta + i] = gitem[static_cast<std::size_t>(i) * w] - last - b / d.form.beta_var;
    }
    for (int i = 0; i < d.nitem; ++i) {
        const double* g = gitem.data() + static_cast<std::size_t>(i) * w;
        const int K = d.ncat[i];
        for (int j = 0; j + 2 < K; ++j) {
            const double gj = q[at.gamma[i] + j];
            lp -= 0.5 * gj * gj / d.form.gamma_var;
            grad[at.gamma[i] + j] = g[1 + j] - g[K - 1] - gj / d.form.gamma_var;
        }
    }

    // Raters and modes: each pair's terms go to its rater and its mode.
    std::vector<double>& gphi = s.gphi;
    std::vector<double>& gpsi = s.glog_psi;
    std::vector<double>& gshift = s.gshift;
    std::vector<double>& gspread = s.glog_spread;
    std::fill(gphi.begin(), gphi.end(), 0.0);
    std::fill(gpsi.begin(), gpsi.end(), 0.0);
    std::fill(gshift.begin(), gshift.end(), 0.0);
    std::fill(gspread.begin(), gspread.end(), 0.0);
    const double* cells = tot + cell_slot(d);
    for (int i = 0; i < d.nrated; ++i)
        for (int k = 0; k < d.nrater; ++k) {
            const int p = i * d.nrater + k;
            if (s.pair_base[p] < 0)
                continue;
            double a = 0.0, b = 0.0;
            for (int e = s.pair_base[p]; e < s.pair_base[p] + d.ncat[i] * d.ncat[i]; ++e) {
                a += cells[e] * s.dshift[e];
                b += cells[e] * s.dspread[e];
            }
            const int m = d.mode_of[p];
            gphi[k] += a;
            gpsi[k] += b;
            gshift[m] += a;
            gspread[m] += b;
        }
    for (int k = 0; k < d.nrater; ++k) {
        const int f = at.free_slot[k];
        if (f < 0)
            continue;
        const int ab = at.absorber[k];  // takes minus the free rater's moves
        const double ph = q[at.phi + f], lps = q[at.log_psi + f];
        lp -= 0.5 * ph * ph / d.form.phi_var + 0.5 * lps * lps / d.form.log_psi_var;
        grad[at.phi + f] = gphi[k] - (ab >= 0 ? gphi[ab] : 0.0) - ph / d.form.phi_var;
        grad[at.log_psi + f] = gpsi[k] - (ab >= 0 ? gpsi[ab] : 0.0) - lps / d.form.log_psi_var;
    }
    for (int m = 1; m <= d.nmode; ++m) {
        const double sh = q[at.shift + m - 1], ls = q[at.log_spread + m - 1];
        lp -= 0.5 * sh * sh / d.form.shift_var + 0.5 * ls * ls / d.form.log_spread_var;
        grad[at.shift + m - 1] = gshift[m] - sh / d.form.shift_var;
        grad[at.log_spread + m - 1] = gspread[m] - ls / d.form.log_spread_var;
    }
    return lp;
}

NutsTarget nuts_target(const CollapsedDensity& d) {
    NutsTarget t;
    t.dim = d.at.dim;
    t.model = &d;
    t.log_density_gradient = collapsed_log_density_gradient;
    return t;
}

void to_unconstrained(const CollapsedDensity& d, const ModelRefs& v, double* q) {
    const DensityLayout& at = d.at;
    const double sigma = std::sqrt(*v.var);
    for (int r = 0; r < d.nresp; ++r)
        q[r] = d.noncentred ? (v.theta[r] - *v.mu) / sigma : v.theta[r];
    if (at.mu >= 0)
        q[at.mu] = *v.mu;
    q[at.log_var] = std::log(*v.var);
    for (int i = 0; i < (d.form.locations_sum_zero ? d.nitem - 1 : d.nitem); ++i)
        q[at.beta + i] = v.items[i].beta;
    for (int i = 0; i < d.nitem; ++i)
        for (int j = 0; j + 2 < d.ncat[i]; ++j)
            q[at.gamma[i] + j] = v.items[i].gamma[j];
    for (int k = 0; k < d.nrater; ++k)
        if (at.free_slot[k] >= 0) {
            q[at.phi + at.free_slot[k]] = v.phi[k];
            q[at.log_psi + at.free_slot[k]] = std::log(v.psi[k]);
        }
    for (int m = 1; m <= d.nmode; ++m) {
        q[at.shift + m - 1] = v.shift[m];
        q[at.log_spread + m - 1] = std::log(v.spread[m]);
    }
}

// An absorbing member is 0.0 - sum: +0, not -0, when the sum is 0 (a
// 2-category item's step, a lone rater's shift), for the draw files print
// the sign.
void from_unconstrained(const CollapsedDensity& d, const double* q, const ModelRefs& v) {
    const DensityLayout& at = d.at;
    *v.mu = at.mu >= 0 ? q[at.mu] : d.form.mean;
    *v.var = std::exp(q[at.log_var]);
    const double sigma = std::exp(0.5 * q[at.log_var]);
    for (int r = 0; r < d.nresp; ++r)
        v.theta[r] = d.noncentred ? *v.mu + sigma * q[r] : q[r];
    std::vector<double> beta(d.nitem), phi(d.nrater), log_psi(d.nrater);
    location_values(d, q, beta.data());
    for (int i = 0; i < d.nitem; ++i) {
        v.items[i].beta = beta[i];
        step_values(d, q, i, v.items[i].gamma);
    }
    rater_values(d, q, phi.data(), log_psi.data());
    for (int k = 0; k < d.nrater; ++k) {
        v.phi[k] = phi[k];
        v.psi[k] = std::exp(log_psi[k]);
    }
    if (v.shift == nullptr)
        return;  // no modes
    v.shift[0] = 0.0;
    v.spread[0] = 1.0;
    for (int m = 1; m <= d.nmode; ++m) {
        v.shift[m] = q[at.shift + m - 1];
        v.spread[m] = std::exp(q[at.log_spread + m - 1]);
    }
}

}  // namespace hrm
