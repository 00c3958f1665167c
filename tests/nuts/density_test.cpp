// The collapsed posterior of the gradient sampler: its gradient against
// central differences, its value against the sum over every latent ideal
// rating, the centred and non-centred forms against each other, and the
// same bits on any number of threads.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "collapsed_density.hpp"
#include "pcm.hpp"
#include "rating_kernel.hpp"
#include "records.hpp"
#include "worker_pool.hpp"

namespace {

// The ratings of an nresp x nitem x nrater table (ncat[q] for no score), in
// the record the rated answers are built from.
hrm::Ratings dense_ratings(int nresp, const std::vector<int>& ncat, int nrater, const int* x) {
    hrm::Ratings r;
    r.nexaminee = nresp;
    r.nrater = nrater;
    r.ncat = ncat;
    const int nq = static_cast<int>(ncat.size());
    for (int e = 0; e < nresp; ++e)
        for (int q = 0; q < nq; ++q)
            for (int k = 0; k < nrater; ++k) {
                const int score = x[(static_cast<std::size_t>(e) * nq + q) * nrater + k];
                if (score != ncat[static_cast<std::size_t>(q)])
                    r.given.push_back({e, q, k, score, 0});
            }
    return r;
}

struct Case {
    const char* name;
    int nresp;
    std::vector<int> ncat;
    int nrater;
    int nmode;
    std::vector<hrm::DensityGroup> groups;
    double missing;  // chance that a rater gives no score
    bool noncentred;
    bool narrow = false;  // rater 0's kernel so narrow that its rows underflow
    int nmc = 0;          // multiple-choice items after the rated ones
    bool mixed = false;   // the mixed-format form: mean held at 0, inverse gamma(3, 1), free locations
    bool far = false;     // two examinees so far out that the partial credit weights overflow exp
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

hrm::PosteriorForm form_of(const Case& c) {
    if (!c.mixed)
        return {};
    return {.var_shape = 3.0, .draw_mean = false, .mean = 0.0, .locations_sum_zero = false};
}

// Ratings, mode codes and a point q of a case, from a fixed seed.
struct Set {
    std::vector<int> ratings;  // nresp x nitem x nrater
    std::vector<int> mode_of;  // nitem x nrater
    std::vector<int> choices;  // nresp x nmc
    hrm::CollapsedDensity d;
    std::vector<double> q;
};

Set make_set(const Case& c, hrm::WorkerPool* pool = nullptr, unsigned seed = 7) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> unif(0.0, 1.0);
    std::normal_distribution<double> norm(0.0, 1.0);
    const int nq = static_cast<int>(c.ncat.size());
    Set s;
    s.mode_of.resize(static_cast<std::size_t>(nq) * c.nrater);
    for (int& m : s.mode_of)
        m = 1 + static_cast<int>(unif(gen) * c.nmode);
    if (c.nmode > 0)
        s.mode_of[0] = 0;  // a pair without a mode: shift 0, spread 1
    else
        std::fill(s.mode_of.begin(), s.mode_of.end(), 0);
    s.choices.resize(static_cast<std::size_t>(c.nresp) * c.nmc);
    for (int& x : s.choices)
        x = static_cast<int>(unif(gen) * 2.6);  // 0, 1, or 2 (missing)
    int width = 0;
    for (int k : c.ncat)
        width = std::max(width, k);
    s.ratings.resize(static_cast<std::size_t>(c.nresp) * nq * c.nrater);
    for (int r = 0; r < c.nresp; ++r)
        for (int q = 0; q < nq; ++q)
            for (int k = 0; k < c.nrater; ++k)
                s.ratings[(static_cast<std::size_t>(r) * nq + q) * c.nrater + k] =
                    unif(gen) < c.missing ? c.ncat[q] : static_cast<int>(unif(gen) * c.ncat[q]);
    hrm::RatedAnswers ans = hrm::make_rated_answers(dense_ratings(c.nresp, c.ncat, c.nrater, s.ratings.data()), width);
    s.d = hrm::make_collapsed_density(std::move(ans), s.mode_of, c.nmode, c.groups, c.noncentred, pool, form_of(c),
                                      c.nmc, s.choices);
    const hrm::DensityLayout& at = s.d.at;
    s.q.resize(at.dim);
    for (double& x : s.q)
        x = 0.4 * norm(gen);
    for (int r = 0; r < c.nresp; ++r)
        s.q[r] = c.noncentred ? norm(gen) : 0.3 + norm(gen);
    if (at.mu >= 0)
        s.q[at.mu] = 0.3;
    s.q[at.log_var] = std::log(1.4);
    if (c.far) {
        s.q[0] = 400.0;
        s.q[1] = -350.0;
    }
    if (c.narrow) {
        // Rater 0 (free, mode 0 on item 0): spread e^-4.6 = 0.01, shift 0.5.
        s.q[at.phi + at.free_slot[0]] = 0.5;
        s.q[at.log_psi + at.free_slot[0]] = -4.6;
    }
    return s;
}

double value_at(const hrm::CollapsedDensity& d, const std::vector<double>& q) {
    std::vector<double> g(q.size());
    return hrm::collapsed_log_density_gradient(&d, q.data(), g.data());
}

const std::vector<Case>& cases() {
    static const std::vector<Case> all = {
        {"two groups, two modes, missing ratings", 9, {4, 3, 5}, 8, 2, {{0, 7}, {7, 1}}, 0.3, false},
        {"the same, non-centred", 9, {4, 3, 5}, 8, 2, {{0, 7}, {7, 1}}, 0.3, true},
        {"2-category items only", 12, {2, 2}, 5, 1, {{0, 5}}, 0.2, false},
        {"one group, one item, every rating given", 6, {3}, 4, 1, {{0, 4}}, 0.0, false},
        {"three groups, three modes, mostly missing", 10, {3, 6, 2, 4}, 9, 3, {{0, 3}, {3, 4}, {7, 2}}, 0.7, true},
        {"several blocks of examinees", 75, {4, 3}, 8, 2, {{0, 7}, {7, 1}}, 0.5, false},
        {"a kernel whose rows underflow", 8, {4, 3}, 8, 2, {{0, 7}, {7, 1}}, 0.2, false, true},
        {"mixed format, multiple-choice items", 11, {3, 5}, 4, 0, {}, 0.4, false, false, 3, true},
        {"mixed format, non-centred", 11, {4}, 3, 0, {}, 0.4, true, false, 2, true},
        {"mixed format, multiple-choice only", 9, {}, 0, 0, {}, 0.0, false, false, 2, true},
        {"proficiencies far out", 6, {4, 2}, 8, 1, {{0, 7}, {7, 1}}, 0.0, false, false, 2, false, true},
        {"proficiencies far out, mixed format", 6, {5}, 3, 0, {}, 0.0, false, false, 2, true, true},
    };
    return all;
}

class Gradient : public testing::TestWithParam<Case> {};

TEST_P(Gradient, AgreesWithCentralDifferences) {
    const Case& c = GetParam();
    Set s = make_set(c);
    std::vector<double> g(s.q.size());
    const double lp = hrm::collapsed_log_density_gradient(&s.d, s.q.data(), g.data());
    ASSERT_TRUE(std::isfinite(lp));
    // The narrow kernel's log density is steep in its shift and spread
    // (derivatives of order 1 / sigma^k), so its differences need a short step.
    const hrm::DensityLayout& at = s.d.at;
    for (std::size_t i = 0; i < s.q.size(); ++i) {
        const bool steep = c.narrow && (static_cast<int>(i) == at.phi + at.free_slot[0] ||
                                        static_cast<int>(i) == at.log_psi + at.free_slot[0]);
        const double h = steep ? 1e-8 : 1e-5;
        std::vector<double> up = s.q, down = s.q;
        up[i] += h;
        down[i] -= h;
        const double fd = (value_at(s.d, up) - value_at(s.d, down)) / (2 * h);
        EXPECT_NEAR(g[i], fd, 2e-6 * (1.0 + std::abs(fd))) << "coordinate " << i << " of " << s.q.size();
    }
}

std::string test_name(const testing::TestParamInfo<Case>& set) {
    std::string n;
    for (const char* p = set.param.name; *p != '\0'; ++p)
        n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return n;
}

INSTANTIATE_TEST_SUITE_P(Sets, Gradient, testing::ValuesIn(cases()), test_name);

// The model's values in constrained form, sized for a density.
struct Values {
    std::vector<double> theta, phi, psi, shift, spread;
    double mu = 0, var = 0;
    std::vector<std::vector<double>> steps;
    std::vector<hrm::Quest> items;
    explicit Values(const hrm::CollapsedDensity& d)
        : theta(d.nresp), phi(d.nrater), psi(d.nrater), shift(d.nmode + 1), spread(d.nmode + 1), steps(d.nitem),
          items(d.nitem) {
        for (int q = 0; q < d.nitem; ++q) {
            steps[q].resize(d.ncat[q] - 1);
            items[q].ncat = d.ncat[q];
            items[q].gamma = steps[q].data();
        }
    }
    hrm::ModelRefs refs() {
        return {theta.data(), &mu, &var, items.data(), phi.data(), psi.data(), shift.data(), spread.data()};
    }
};

// The log density written out in the constrained values, the likelihood as
// the sum over every combination of ideal ratings of the joint probability,
// from the estimators' own partial credit and kernel routines.
double direct_log_density(const Case& c, const Set& s) {
    const hrm::CollapsedDensity& d = s.d;
    const int nq = d.nrated, nr = d.nrater, nmc = d.nitem - d.nrated;
    Values v(d);
    hrm::from_unconstrained(d, s.q.data(), v.refs());
    const auto& [theta, phi, psi, shift, spread, mu, var, steps, items] = v;
    const int K = std::max(d.width, 1);
    hrm::Storage store({"test", 0, 0});
    hrm::Mat<double> T;
    T.Mat2(store, K, K);
    // P(x | c) of rater k on item q.
    auto kernel = [&](int q, int k, int lat, int x) {
        const int m = s.mode_of[q * nr + k];
        hrm::calc_trans(K, phi[k], psi[k], {shift[m], spread[m]}, T);
        double sum = 0.0;
        for (int j = 0; j < d.ncat[q]; ++j)
            sum += T.elem[lat * K + j];
        return T.elem[lat * K + x] / sum;
    };
    const int nans = d.nresp * nq;
    std::vector<int> lat(nans, 0);
    double total = 0.0;
    for (;;) {
        double p = 1.0;
        for (int i = 0; i < nans; ++i) {
            const int r = i / nq, q = i % nq;
            std::vector<double> prob(d.ncat[q]);
            hrm::pcm(items[q], theta[r], prob.data());
            p *= prob[lat[i]];
            for (int k = 0; k < nr; ++k) {
                const int x = s.ratings[static_cast<std::size_t>(i) * nr + k];
                if (x < d.ncat[q])
                    p *= kernel(q, k, lat[i], x);
            }
        }
        total += p;
        int i = 0;
        while (i < nans && ++lat[i] == d.ncat[i % nq])
            lat[i++] = 0;
        if (i == nans)
            break;
    }
    double lp = std::log(total);
    for (int r = 0; r < d.nresp; ++r)
        for (int j = 0; j < nmc; ++j) {
            const int x = s.choices[static_cast<std::size_t>(r) * nmc + j];
            if (x < 2)
                lp += std::log(hrm::prob_calc(items[nq + j], theta[r], x));
        }
    // Priors, without their constants; log var, log psi and log spread carry
    // the Jacobians of their logarithms.
    for (double t : theta)
        lp += -0.5 * std::log(var) - 0.5 * (t - mu) * (t - mu) / var;
    if (c.noncentred)
        lp += 0.5 * d.nresp * std::log(var);  // theta = mu + sigma z
    const double shape = c.mixed ? 3.0 : 1.0;
    lp += -(shape + 1) * std::log(var) - 1 / var + std::log(var);
    if (!c.mixed)
        lp -= 0.5 * mu * mu / 10;
    for (int q = 0; q < (c.mixed ? d.nitem : d.nitem - 1); ++q)
        lp -= 0.5 * items[q].beta * items[q].beta / 10;
    for (int q = 0; q < d.nitem; ++q)
        for (int j = 0; j + 2 < d.ncat[q]; ++j)
            lp -= 0.5 * steps[q][j] * steps[q][j] / 3;
    for (int k = 0; k < nr; ++k)
        if (d.at.free_slot[k] >= 0)
            lp -= 0.5 * phi[k] * phi[k] / 10 + 0.5 * std::log(psi[k]) * std::log(psi[k]) / 10;
    for (int m = 1; m <= d.nmode; ++m)
        lp -= 0.5 * shift[m] * shift[m] / 9 + 0.5 * std::log(spread[m]) * std::log(spread[m]) / 9;
    return lp;
}

TEST(CollapsedDensity, EqualsTheSumOverEveryLatentIdealRating) {
    const std::vector<Case> tiny = {
        {"two groups", 2, {3, 2}, 5, 2, {{0, 3}, {3, 2}}, 0.3, false},
        {"one group, non-centred", 3, {2, 3}, 3, 1, {{0, 3}}, 0.2, true},
        {"a 4-category item", 2, {4, 2}, 4, 2, {{0, 4}}, 0.0, false},
        {"mixed format", 3, {3}, 3, 0, {}, 0.3, false, false, 2, true},
    };
    for (const Case& c : tiny) {
        Set s = make_set(c);
        EXPECT_NEAR(value_at(s.d, s.q), direct_log_density(c, s), 1e-10) << c.name;
    }
}

// theta = mu + sigma z: the non-centred density is the centred one times
// the Jacobian sigma^n, and its gradient the centred one's by the chain rule.
TEST(CollapsedDensity, CentredAndNonCentredFormsAgree) {
    Case c = cases()[0];
    c.noncentred = true;
    Set nc = make_set(c);
    c.noncentred = false;
    Set ce = make_set(c);
    const hrm::DensityLayout& at = nc.d.at;
    const int n = nc.d.nresp;
    const double sigma = std::exp(0.5 * nc.q[at.log_var]);
    std::vector<double> qc = nc.q;
    for (int r = 0; r < n; ++r)
        qc[r] = nc.q[at.mu] + sigma * nc.q[r];
    std::vector<double> gn(qc.size()), gc(qc.size());
    const double ln = hrm::collapsed_log_density_gradient(&nc.d, nc.q.data(), gn.data());
    const double lc = hrm::collapsed_log_density_gradient(&ce.d, qc.data(), gc.data());
    EXPECT_NEAR(ln, lc + 0.5 * n * nc.q[at.log_var], 1e-10);
    double sum = 0.0, spread = 0.0;
    for (int r = 0; r < n; ++r) {
        EXPECT_NEAR(gn[r], sigma * gc[r], 1e-10) << "z " << r;
        sum += gc[r];
        spread += gc[r] * 0.5 * sigma * nc.q[r];
    }
    EXPECT_NEAR(gn[at.mu], gc[at.mu] + sum, 1e-10);
    EXPECT_NEAR(gn[at.log_var], gc[at.log_var] + spread + 0.5 * n, 1e-10);
    for (int i = at.beta; i < at.dim; ++i)
        EXPECT_DOUBLE_EQ(gn[i], gc[i]) << "coordinate " << i;
}

TEST(CollapsedDensity, SameBitsOnAnyNumberOfThreads) {
    Case c = cases()[5];
    c.nresp = 301;
    Set one = make_set(c);
    std::vector<double> g1(one.q.size());
    const double l1 = hrm::collapsed_log_density_gradient(&one.d, one.q.data(), g1.data());
    for (int threads : {2, 3, 7}) {
        hrm::WorkerPool pool;
        hrm::start_workers(pool, threads);
        Set s = make_set(c, &pool);
        std::vector<double> g(s.q.size());
        for (int round = 0; round < 3; ++round) {
            EXPECT_EQ(hrm::collapsed_log_density_gradient(&s.d, s.q.data(), g.data()), l1) << threads;
            EXPECT_EQ(g, g1) << threads << " threads";
        }
    }
}

// q to the values and back gives q again; the absorbing members follow
// their constraints.
TEST(CollapsedDensity, UnconstrainedCoordinatesRoundTrip) {
    for (bool noncentred : {false, true}) {
        Case c = cases()[4];
        c.noncentred = noncentred;
        Set s = make_set(c);
        const hrm::CollapsedDensity& d = s.d;
        Values values(d);
        const hrm::ModelRefs v = values.refs();
        hrm::from_unconstrained(d, s.q.data(), v);
        const auto& [theta, phi, psi, shift, spread, mu, var, steps, items] = values;
        double bsum = 0.0;
        for (const hrm::Quest& it : items)
            bsum += it.beta;
        EXPECT_NEAR(bsum, 0.0, 1e-12);
        for (const auto& st : steps) {
            double g = 0.0;
            for (double x : st)
                g += x;
            EXPECT_NEAR(g, 0.0, 1e-12);
        }
        for (const hrm::DensityGroup& g : d.groups) {
            double sp = 0.0, lp = 0.0;
            for (int k = g.first; k < g.first + g.count; ++k) {
                sp += phi[k];
                lp += std::log(psi[k]);
            }
            EXPECT_NEAR(sp, 0.0, 1e-12);
            EXPECT_NEAR(lp, 0.0, 1e-12);
        }
        EXPECT_EQ(shift[0], 0.0);
        EXPECT_EQ(spread[0], 1.0);
        std::vector<double> back(s.q.size());
        hrm::to_unconstrained(d, v, back.data());
        for (std::size_t i = 0; i < back.size(); ++i)
            EXPECT_NEAR(back[i], s.q[i], 1e-12) << "coordinate " << i;
    }
}

}  // namespace

namespace {

// Ratings that no ideal rating fits closely, by narrow raters: the
// evidence's products underflow, and the answer is summed from logarithms.
TEST(CollapsedDensity, EvidenceBelowTheSmallestDoubleIsSummedFromLogarithms) {
    const int K = 6;
    std::vector<int> x = {0, 0, 0, 0, 5, 5, 3, 5};  // raters 0..7 on the one answer
    hrm::RatedAnswers ans = hrm::make_rated_answers(dense_ratings(1, {K}, 8, x.data()), K);
    const hrm::CollapsedDensity d = hrm::make_collapsed_density(std::move(ans), std::vector<int>(8, 1), 1,
                                                                {{0, 7}, {7, 1}}, false, nullptr);
    const hrm::DensityLayout& at = d.at;
    std::vector<double> q(at.dim, 0.0), g(at.dim);
    q[at.log_var] = std::log(2.0);
    q[at.phi + 4] = 0.1;
    for (int k = 0; k < 6; ++k)
        q[at.log_psi + k] = std::log(0.15);  // rater 6 absorbs: spread 0.15^-6
    const double lp = hrm::collapsed_log_density_gradient(&d, q.data(), g.data());
    ASSERT_TRUE(std::isfinite(lp));

    // The answer's log likelihood from the estimators' kernels, in logs.
    Values v(d);
    hrm::from_unconstrained(d, q.data(), v.refs());
    hrm::Storage store({"test", 0, 0});
    hrm::Mat<double> T;
    T.Mat2(store, K, K);
    std::vector<double> prob(K), terms(K);
    hrm::pcm(v.items[0], v.theta[0], prob.data());
    for (int c = 0; c < K; ++c) {
        terms[c] = std::log(prob[c]);
        for (int k = 0; k < 8; ++k) {
            hrm::calc_trans(K, v.phi[k], v.psi[k], {v.shift[1], v.spread[1]}, T);
            double sum = 0.0;
            for (int j = 0; j < K; ++j)
                sum += T.elem[c * K + j];
            terms[c] += std::log(T.elem[c * K + x[k]] / sum);
        }
    }
    const double top = *std::max_element(terms.begin(), terms.end());
    EXPECT_LT(top, std::log(1e-280));  // the products would underflow
    double sum = 0.0;
    for (double t : terms)
        sum += std::exp(t - top);
    // The priors at q: theta 0 and mu 0 about var 2; the free raters' log spreads and rater 4's shift.
    const double prior = -0.5 * std::log(2.0) - 1.0 * std::log(2.0) - 0.5 + 6 * -0.5 * std::log(0.15) * std::log(0.15) / 10 -
                         0.5 * 0.01 / 10;
    EXPECT_NEAR(lp, top + std::log(sum) + prior, 1e-9 * std::abs(lp));

    for (int i = 0; i < at.dim; ++i) {
        const double h = 1e-6;
        std::vector<double> up = q, down = q;
        up[i] += h;
        down[i] -= h;
        const double fd = (value_at(d, up) - value_at(d, down)) / (2 * h);
        EXPECT_NEAR(g[i], fd, 1e-4 * (1.0 + std::abs(fd))) << "coordinate " << i;
    }
}

}  // namespace
