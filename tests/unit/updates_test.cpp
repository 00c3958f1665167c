#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "metropolis.hpp"
#include "pcm.hpp"
#include "random.hpp"
#include "single_moves.hpp"
#include "updates.hpp"
#include "variants.hpp"

using namespace hrm;

namespace {

// The proficiency and step tuning both estimators run with.
constexpr StepTuning kSteps{.theta_scale = 1.5, .step_scale = 0.2, .step_prior_var = 3.0};

void reseed(unsigned short low = 10) {
    unsigned short s[3] = {low, 26, 91};
    seed48(s);
    rnorm_reset_cache();
}

// A response drawn from the partial credit model with the library's own pcm.
int draw_response(Quest q, double theta) {
    std::vector<double> p(static_cast<std::size_t>(q.ncat));
    pcm(q, theta, p.data());
    double u = drand48(), c = 0.0;
    for (int k = 0; k < q.ncat; ++k) {
        c += p[k];
        if (u < c)
            return k;
    }
    return q.ncat - 1;
}

}  // namespace

TEST(Metropolis, AcceptanceRule) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double r, u;
        bool accept;
    } cases[] = {
        {0.0, 0.9999999999999999, true},   // R >= 0 always accepts
        {3.0, 0.5, true},
        {inf, 0.999, true},
        {-1.0, std::exp(-1.0), false},     // equality rejects
        {-1.0, std::exp(-1.0) * 0.999, true},
        {-inf, 0.0, false},
        {nan, 0.0, false},                 // not a number rejects
        {0.0, 1.0, false},                 // u = 1 (never drawn) still compares
        {1e-300, 1.0, false},
        {1.0, 1.0, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(accepts(c.r, c.u), c.accept) << "R " << c.r << " u " << c.u;
}

TEST(UpdateGamma, KeepsTheSumOfTheStepsAndRestoresRejectedSteps) {
    reseed();
    double steps[4] = {0.6, -0.1, -0.2, -0.3};  // ncat 5, sum 0
    Quest q{5, steps, 0.2};
    const int n = 300;
    std::vector<double> theta(n);
    std::vector<int> resp(n);
    for (int e = 0; e < n; ++e) {
        theta[e] = rnorm();
        resp[e] = e % 17 == 0 ? q.ncat : draw_response(q, theta[e]);  // some missing
    }
    int changed = 0, unchanged = 0;
    for (int it = 0; it < 200; ++it) {
        double before[4];
        std::copy(steps, steps + 4, before);
        update_gamma(n, q, theta.data(), resp.data(), kSteps);
        for (int j = 0; j < 3; ++j)
            (steps[j] == before[j] ? unchanged : changed)++;
        EXPECT_NEAR(steps[0] + steps[1] + steps[2] + steps[3], 0.0, 1e-12);
    }
    EXPECT_GT(changed, 0);
    EXPECT_GT(unchanged, 0);  // rejected moves leave the steps exactly as they were
}

TEST(UpdateGamma, TwoCategoryItemMovesAndDrawsNothing) {
    reseed();
    const double next = drand48();
    reseed();
    double g = 0.0;
    Quest q{2, &g, 0.0};
    const double theta[2] = {0.5, -0.5};
    const int resp[2] = {1, 0};
    update_gamma(2, q, theta, resp, kSteps);
    EXPECT_EQ(g, 0.0);
    EXPECT_EQ(drand48(), next);
}

// Each moved step draws one normal then one uniform; with a full normal
// cache a four-category item consumes two normals (one fresh pair) and two
// uniforms.
TEST(UpdateGamma, DrawsOneNormalAndOneUniformPerMovedStep) {
    reseed();
    std::vector<double> ref(50);
    for (double& v : ref)
        v = drand48();
    reseed();
    rnorm();  // leaves the cache full
    double steps[3] = {0.0, 0.0, 0.0};
    Quest q{4, steps, 0.0};
    const double theta[1] = {0.0};
    const int resp[1] = {2};
    update_gamma(1, q, theta, resp, kSteps);
    // The first polar pair of this seed is accepted (two values), the cached
    // normal serves step 0, a fresh pair step 1: 2 + 1 + 2 + 1 values.
    const double y1 = 2 * ref[0] - 1, y2 = 2 * ref[1] - 1;
    ASSERT_LT(y1 * y1 + y2 * y2, 1.0);
    const double y3 = 2 * ref[3] - 1, y4 = 2 * ref[4] - 1;
    ASSERT_LT(y3 * y3 + y4 * y4, 1.0);
    EXPECT_EQ(drand48(), ref[6]);
}

// Posterior recovery with known proficiencies: the steps of a simulated item
// land near the truth. With 3000 examinees the posterior standard deviation
// of each step is about 0.06-0.09, so 0.25 is about three of them.
TEST(UpdateGamma, RecoversSimulatedSteps) {
    reseed(3);
    const double truth[3] = {-0.6, 0.1, 0.5};
    double gen[3] = {truth[0], truth[1], truth[2]};
    const Quest gen_item{4, gen, 0.3};
    const int n = 3000;
    std::vector<double> theta(n);
    std::vector<int> resp(n);
    for (int e = 0; e < n; ++e) {
        theta[e] = rnorm();
        resp[e] = draw_response(gen_item, theta[e]);
    }
    double steps[3] = {0.0, 0.0, 0.0};
    Quest q{4, steps, 0.3};
    double mean[3] = {0.0, 0.0, 0.0};
    const int burn = 100, keep = 300;
    for (int it = 0; it < burn + keep; ++it) {
        update_gamma(n, q, theta.data(), resp.data(), kSteps);
        if (it >= burn)
            for (int j = 0; j < 3; ++j)
                mean[j] += steps[j] / keep;
    }
    for (int j = 0; j < 3; ++j)
        EXPECT_NEAR(mean[j], truth[j], 0.25) << "step " << j;
}

// The proficiency chain of one examinee matches the posterior computed by
// quadrature on a fine grid.
TEST(UpdateTheta, ChainMatchesTheExactPosterior) {
    reseed(5);
    const int nitem = 12;
    std::vector<double> steps(3 * nitem);
    std::vector<Quest> items(nitem);
    for (int i = 0; i < nitem; ++i) {
        steps[3 * i] = -0.5;
        steps[3 * i + 1] = 0.2;
        steps[3 * i + 2] = 0.3;
        items[i] = Quest{4, &steps[3 * i], -1.0 + 2.0 * i / (nitem - 1)};
    }
    std::vector<int> resp(nitem);
    for (int i = 0; i < nitem; ++i)
        resp[i] = i == 4 ? items[i].ncat : draw_response(items[i], 0.7);  // item 4 missing
    const double mean = 0.2, var = 1.5;

    double num = 0.0, den = 0.0;
    for (double t = -8.0; t <= 8.0; t += 0.001) {
        double lp = -(t - mean) * (t - mean) * 0.5 / var;
        for (int i = 0; i < nitem; ++i)
            if (resp[i] != items[i].ncat)
                lp += std::log(prob_calc(items[i], t, resp[i]));
        const double w = std::exp(lp);
        num += t * w;
        den += w;
    }
    const double exact = num / den;

    double theta = 0.0, sum = 0.0;
    const int burn = 200, keep = 40000;
    for (int it = 0; it < burn + keep; ++it) {
        update_theta(nitem, items.data(), theta, mean, var, resp.data(), kSteps);
        if (it >= burn)
            sum += theta;
    }
    // Posterior sd is about 0.5; with an effective sample of a few thousand
    // draws the Monte Carlo error of the mean is about 0.01-0.02.
    EXPECT_NEAR(sum / keep, exact, 0.06);
}

TEST(UpdateTheta, AllMissingIsDecidedByThePriorAlone) {
    reseed();
    std::vector<double> ref(20);
    for (double& v : ref)
        v = drand48();
    reseed();
    const double z = rnorm();
    reseed();
    double s = 0.0;
    Quest items[2] = {{2, &s, 0.0}, {2, &s, 0.0}};
    const int resp[2] = {2, 2};
    double theta = 1.0;
    update_theta(2, items, theta, 0.0, 1.0, resp, kSteps);
    const double c = 1.0 + 1.5 * z;
    const double r = -(c * c) * 0.5 - (-0.5);
    EXPECT_EQ(theta, ref[2] < std::exp(r) ? c : 1.0);
}

// With every value at the current mean, SS = 0 and the variance is 1/G.
TEST(UpdateVar, ZeroSumOfSquaresInBothVariants) {
    const int n = 5;
    const double x[n] = {0.3, 0.3, 0.3, 0.3, 0.3};

    reseed();
    const double g1 = rgamma(n / 2.0 + 1.0);
    const double z = rnorm();
    const double after = drand48();
    reseed();
    double mean = 0.3, var = 9.0;
    update_var(n, x, mean, var, kRaterMode.population);
    EXPECT_EQ(var, 1.0 / g1);
    EXPECT_EQ(mean, 10.0 * n * 0.3 / (var + 10.0 * n) + z * std::sqrt(10.0 * var / (var + 10.0 * n)));
    EXPECT_EQ(drand48(), after);

    reseed();
    const double g3 = rgamma(n / 2.0 + 3.0);  // shape 5.5
    const double after3 = drand48();
    reseed();
    mean = 0.3;
    update_var(n, x, mean, var, kMixedFormat.population);
    EXPECT_EQ(var, 1.0 / g3);
    EXPECT_EQ(mean, 0.3);  // not drawn
    EXPECT_EQ(drand48(), after3);  // and no normal consumed
}

TEST(UpdateVar, EmptyPopulationDrawsFromThePrior) {
    reseed();
    const double g = rgamma(1.0);
    reseed();
    double mean = 2.0, var = 1.0;
    update_var(0, nullptr, mean, var, kRaterMode.population);
    EXPECT_EQ(var, 1.0 / g);
    EXPECT_TRUE(std::isfinite(mean));
}
