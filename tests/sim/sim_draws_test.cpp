// The simulator's pieces in process: its random stream, the rating kernel,
// the dense routines, option parsing, and the drawn sets checked against
// the model they come from (including the latent ideal ratings, which no
// file holds).
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "dense.hpp"
#include "kernel.hpp"
#include "mixed_set.hpp"
#include "options.hpp"
#include "random_stream.hpp"
#include "rater_set.hpp"

namespace {

// Upper 1e-6 quantile of the chi-square distribution with df degrees of
// freedom (Wilson-Hilferty; z = 4.753 is the normal 1e-6 quantile). The
// approximation is within a few percent for df >= 3 in this tail, far less
// than the margin between a correct sampler and a faulty one, whose
// statistic grows with the sample size.
double chi_square_bound(int df) {
    const double a = 2.0 / (9.0 * df);
    const double c = 1.0 - a + 4.753 * std::sqrt(a);
    return df * c * c * c;
}

// Pearson statistic of observed against expected counts over ordered bins.
// Neighbouring bins are merged from the left until each merged bin expects
// at least 5; a remainder that expects less joins the last merged bin.
// Returns the statistic and sets df (merged bins - 1).
double pearson(const std::vector<double>& observed, const std::vector<double>& expected, int& df) {
    std::vector<double> o, e;
    double acc_o = 0.0, acc_e = 0.0;
    for (std::size_t i = 0; i < observed.size(); ++i) {
        acc_o += observed[i];
        acc_e += expected[i];
        if (acc_e >= 5.0) {
            o.push_back(acc_o);
            e.push_back(acc_e);
            acc_o = acc_e = 0.0;
        }
    }
    if (!e.empty()) {
        o.back() += acc_o;
        e.back() += acc_e;
    }
    double stat = 0.0;
    for (std::size_t i = 0; i < e.size(); ++i)
        stat += (o[i] - e[i]) * (o[i] - e[i]) / e[i];
    df = static_cast<int>(e.size()) - 1;
    return stat;
}

// The kernel written from its definition, without the simulator's code:
// P(x) proportional to exp(-((x - ideal - shift) / spread)^2 / 2).
std::vector<double> kernel_formula(int ncat, int ideal, double shift, double spread) {
    std::vector<double> p(ncat);
    double total = 0.0;
    for (int x = 0; x < ncat; ++x) {
        const double t = (x - ideal - shift) / spread;
        p[x] = std::exp(-t * t / 2.0);
        total += p[x];
    }
    for (double& v : p)
        v /= total;
    return p;
}

// Partial credit probabilities from their definition.
std::vector<double> pcm_formula(const SimItem& item, double theta) {
    std::vector<double> p(item.ncat);
    double total = 0.0, steps = 0.0;
    for (int k = 0; k < item.ncat; ++k) {
        if (k > 0)
            steps += item.gamma[k - 1];
        p[k] = std::exp(k * (theta - item.beta) - steps);
        total += p[k];
    }
    for (double& v : p)
        v /= total;
    return p;
}

SimOptions parsed(std::vector<const char*> args) {
    args.insert(args.begin(), "gradex-sim");
    const ParsedCommand c = parse_command_line(static_cast<int>(args.size()), args.data());
    EXPECT_EQ(c.result, ParseResult::run) << c.message;
    return c.options;
}

}  // namespace

TEST(SimRandom, stream_repeats_for_a_seed_and_differs_between_seeds) {
    RandomStream a(5), b(5), c(6);
    int same_as_c = 0;
    for (int i = 0; i < 100; ++i) {
        const double u = a.uniform();
        EXPECT_EQ(u, b.uniform());
        same_as_c += u == c.uniform();
        ASSERT_TRUE(u >= 0.0 && u < 1.0);
    }
    EXPECT_EQ(same_as_c, 0);
    // The transforms are the program's own: the first values of seed 1 are
    // fixed, whatever standard library builds it.
    RandomStream s(1);
    EXPECT_EQ(s.uniform(), static_cast<double>(std::mt19937_64(1)() >> 11) * 0x1.0p-53);
}

// Dvoretzky-Kiefer-Wolfowitz: P(sup |F_n - F| > eps) <= 2 exp(-2 n eps^2),
// which is 2e-7 for n = 20000 and eps = 0.02.
TEST(SimRandom, uniform_and_normal_follow_their_distributions) {
    const int n = 20000;
    const double eps = 0.02;
    RandomStream rs(11);
    std::vector<double> u(n), z(n);
    for (int i = 0; i < n; ++i)
        u[i] = rs.uniform();
    for (int i = 0; i < n; ++i)
        z[i] = rs.normal();
    std::sort(u.begin(), u.end());
    std::sort(z.begin(), z.end());
    double du = 0.0, dz = 0.0;
    for (int i = 0; i < n; ++i) {
        du = std::max({du, std::fabs(u[i] - i / double(n)), std::fabs(u[i] - (i + 1) / double(n))});
        const double f = 0.5 * std::erfc(-z[i] / std::sqrt(2.0));
        dz = std::max({dz, std::fabs(f - i / double(n)), std::fabs(f - (i + 1) / double(n))});
    }
    EXPECT_LT(du, eps);
    EXPECT_LT(dz, eps);
}

TEST(SimRandom, discrete_and_below_cover_their_ranges_with_the_right_frequencies) {
    RandomStream rs(3);
    const std::vector<double> p{0.1, 0.0, 0.6, 0.3};
    std::vector<double> seen(4, 0.0), expected(4);
    const int n = 20000;
    for (int i = 0; i < n; ++i)
        seen[rs.discrete(p.data(), 4)] += 1.0;
    for (int i = 0; i < 4; ++i)
        expected[i] = n * p[i];
    EXPECT_EQ(seen[1], 0.0) << "a category of probability 0 is never drawn";
    int df = 0;
    const double stat = pearson(seen, expected, df);
    EXPECT_LT(stat, chi_square_bound(df));
    std::vector<double> below(7, 0.0);
    for (int i = 0; i < n; ++i)
        below[rs.below(7)] += 1.0;
    const double below_stat = pearson(below, std::vector<double>(7, n / 7.0), df);
    EXPECT_LT(below_stat, chi_square_bound(df));
}

TEST(SimKernel, matches_its_definition_and_survives_narrow_spreads) {
    struct Case {
        int ncat, ideal;
        double shift, spread;
    };
    const Case cases[] = {{5, 2, 0.0, 1.0}, {5, 0, 1.0, 1.0}, {4, 3, -0.7, 0.6}, {2, 1, 0.3, 2.5},
                          {7, 6, 2.0, 0.9}, {3, 0, -1.5, 0.4}, {6, 2, 0.25, 0.05}};
    for (const Case& c : cases) {
        std::vector<double> p(c.ncat);
        rating_kernel(c.ncat, c.ideal, c.shift, c.spread, p.data());
        const std::vector<double> want = kernel_formula(c.ncat, c.ideal, c.shift, c.spread);
        for (int x = 0; x < c.ncat; ++x)
            EXPECT_NEAR(p[x], want[x], 1e-14) << c.ncat << " " << c.ideal << " " << c.shift << " " << c.spread;
    }
    // A kernel so narrow that every plain weight underflows still gives a
    // distribution: half on each of the two nearest categories, or all on
    // the last when the centre lies beyond it.
    std::vector<double> p(4);
    rating_kernel(4, 1, 0.5, 0.01, p.data());
    EXPECT_EQ(p, (std::vector<double>{0.0, 0.5, 0.5, 0.0}));
    rating_kernel(4, 3, 0.5, 0.01, p.data());
    EXPECT_EQ(p, (std::vector<double>{0.0, 0.0, 0.0, 1.0}));
}

TEST(SimDense, inverse_and_factor_of_a_known_matrix) {
    // a = l l' with l = [[2,0,0],[1,3,0],[-1,2,1]].
    const std::vector<double> a{4, 2, -2, 2, 10, 5, -2, 5, 6};
    std::vector<double> l;
    ASSERT_TRUE(cholesky_lower(a, 3, l));
    const std::vector<double> want_l{2, 0, 0, 1, 3, 0, -1, 2, 1};
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(l[i], want_l[i], 1e-15) << i;
    const std::vector<double> inv = inverse_from_cholesky(l, 3);
    const std::vector<double> id = multiply(a, inv, 3, 3, 3);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            EXPECT_NEAR(id[i * 3 + j], i == j ? 1.0 : 0.0, 1e-14);
            EXPECT_EQ(inv[i * 3 + j], inv[j * 3 + i]);
        }
    // X'X of a design with two equal columns is singular: refused.
    const std::vector<double> x{1, 2, 2, 1, -1, -1, 1, 0.5, 0.5, 1, 3, 3};
    const std::vector<double> xtx = cross_product(x, 4, 3);
    EXPECT_EQ(xtx, multiply(transpose(x, 4, 3), x, 3, 4, 3));
    EXPECT_FALSE(cholesky_lower(xtx, 3, l));
}

TEST(SimOptions, defaults_lists_and_value_forms) {
    const SimOptions d = parsed({"rater", "--out", "d"});
    EXPECT_EQ(d.kind, SetKind::rater);
    EXPECT_EQ(d.examinees, 500);
    EXPECT_EQ(d.items, 4);
    EXPECT_EQ(d.categories, (std::vector<int>{5, 5, 5, 5}));
    EXPECT_EQ(d.raters, 10);
    EXPECT_EQ(d.raters_per_answer, 2);
    EXPECT_EQ(d.modes, 2);
    EXPECT_EQ(d.seed, 1u);
    EXPECT_EQ(d.sweeps, 1000);
    const SimOptions m = parsed({"mixed", "--out=d"});
    EXPECT_EQ(m.out, "d");
    EXPECT_EQ(m.mc_items, 10);
    EXPECT_EQ(m.mc_missing, 0.05);
    EXPECT_EQ(m.covariates, 2);

    EXPECT_EQ(parsed({"rater", "--out", "d", "--categories", "3,2,6"}).items, 3) << "a list sets the item count";
    EXPECT_EQ(parsed({"rater", "--out", "d", "--items", "3", "--categories=4"}).categories,
              (std::vector<int>{4, 4, 4}));
    EXPECT_EQ(parsed({"rater", "--out", "d", "--categories", "4", "--items", "2"}).categories,
              (std::vector<int>{4, 4}));
    EXPECT_EQ(parsed({"mixed", "--out", "d", "--seed", "18446744073709551615"}).seed, 18446744073709551615u);
    EXPECT_EQ(parsed({"rater", "--out", "d", "--raters", "8", "--raters-per-answer", "8"}).raters_per_answer, 8);
    EXPECT_EQ(parsed({"mixed", "--out", "d", "--raters", "5", "--covariates", "3"}).covariates, 3);
}

// One rater per answer and a large set: the score minus the ideal rating,
// pooled over answers, follows the kernel of the scoring rater and its mode.
// The expected count of each difference d is the sum over scored answers of
// P(ideal + d), computed from the kernel's definition.
TEST(SimRaterSet, scores_follow_the_rating_kernel) {
    SimOptions o = parsed({"rater", "--out", "d", "--examinees", "6000", "--items", "2", "--categories", "6,3",
                           "--raters", "8", "--raters-per-answer", "1", "--modes", "2", "--seed", "4"});
    RandomStream rs(o.seed);
    const RaterSet s = draw_rater_set(o, rs);
    const int kmax = 6;
    std::vector<double> seen(2 * kmax - 1, 0.0), expected(2 * kmax - 1, 0.0);
    std::vector<double> ideal_seen(kmax, 0.0), ideal_expected(kmax, 0.0);
    for (int e = 0; e < s.nresp; ++e)
        for (int q = 0; q < s.nquest; ++q) {
            const SimItem& item = s.items[q];
            const int ideal = s.ideal[e * s.nquest + q];
            ideal_seen[ideal] += 1.0;
            const std::vector<double> pi = pcm_formula(item, s.theta[e]);
            for (int k = 0; k < item.ncat; ++k)
                ideal_expected[k] += pi[k];
            for (int k = 0; k < s.nrater; ++k) {
                const int x = s.score[s.at(e, q, k)];
                if (x == item.ncat)
                    continue;
                const int m = s.mode_code[s.at(e, q, k)];
                ASSERT_EQ(m, s.pair_mode[q * s.nrater + k]);
                seen[x - ideal + kmax - 1] += 1.0;
                const std::vector<double> p =
                    kernel_formula(item.ncat, ideal, s.phi[k] + s.mode_shift[m], s.psi[k] * s.mode_spread[m]);
                for (int c = 0; c < item.ncat; ++c)
                    expected[c - ideal + kmax - 1] += p[c];
            }
        }
    int df = 0;
    const double stat = pearson(seen, expected, df);
    EXPECT_GE(df, 4);
    EXPECT_LT(stat, chi_square_bound(df)) << "df " << df;
    const double ideal_stat = pearson(ideal_seen, ideal_expected, df);
    EXPECT_LT(ideal_stat, chi_square_bound(df)) << "ideal ratings against the partial credit model";
}

TEST(SimMixedSet, scores_follow_the_rating_kernel_and_answers_the_items) {
    SimOptions o = parsed({"mixed", "--out", "d", "--examinees", "6000", "--items", "1", "--categories", "5",
                           "--raters", "4", "--raters-per-answer", "1", "--covariates", "1", "--mc-items", "2",
                           "--mc-missing", "0.3", "--seed", "8"});
    RandomStream rs(o.seed);
    const MixedSet s = draw_mixed_set(o, rs);
    const int kmax = 5;
    std::vector<double> seen(2 * kmax - 1, 0.0), expected(2 * kmax - 1, 0.0);
    double right = 0.0, right_expected = 0.0, missing = 0.0;
    for (int e = 0; e < s.nresp; ++e) {
        const int ideal = s.ideal[e];
        for (int k = 0; k < s.nrater; ++k) {
            const int x = s.score[static_cast<std::size_t>(e) * s.nrater + k];
            if (x == kmax)
                continue;
            seen[x - ideal + kmax - 1] += 1.0;
            const std::vector<double> p = kernel_formula(kmax, ideal, s.phi[k], s.psi[k]);
            for (int c = 0; c < kmax; ++c)
                expected[c - ideal + kmax - 1] += p[c];
        }
        for (int i = 0; i < s.nmc; ++i) {
            const int a = s.answer[static_cast<std::size_t>(e) * s.nmc + i];
            if (a == 2) {
                missing += 1.0;
                continue;
            }
            right += a;
            right_expected += pcm_formula(s.items[s.nquest + i], s.theta[e])[1];
        }
    }
    int df = 0;
    const double stat = pearson(seen, expected, df);
    EXPECT_LT(stat, chi_square_bound(df)) << "df " << df;
    // Missing answers: binomial(12000, 0.3), sd 50; the bound is 5 sd.
    EXPECT_NEAR(missing, 0.3 * 12000, 250.0);
    // Right answers among those given: sum of Bernoulli means, sd at most
    // sqrt(8400 / 4) = 46; the bound is 5 sd.
    EXPECT_NEAR(right, right_expected, 230.0);
}

// Every mode is used by some (item, rater) pair when there are enough
// pairs; with fewer pairs than modes the pairs get distinct modes.
TEST(SimRaterSet, pair_modes_use_every_mode) {
    struct Case {
        const char* items;
        const char* raters;
        const char* modes;
    };
    for (const Case& c : {Case{"1", "8", "8"}, Case{"2", "8", "3"}, Case{"1", "8", "20"}, Case{"3", "9", "1"}}) {
        SimOptions o = parsed({"rater", "--out", "d", "--examinees", "2", "--items", c.items, "--raters", c.raters,
                               "--modes", c.modes});
        RandomStream rs(o.seed);
        const RaterSet s = draw_rater_set(o, rs);
        const std::set<int> used(s.pair_mode.begin(), s.pair_mode.end());
        const int pairs = s.nquest * s.nrater;
        EXPECT_EQ(static_cast<int>(used.size()), std::min(pairs, s.nmode)) << c.items << " " << c.modes;
        EXPECT_GE(*used.begin(), 1);
        EXPECT_LE(*used.rbegin(), s.nmode);
    }
}
