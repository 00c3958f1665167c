#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "adapt.hpp"
#include "fast_sweep.hpp"
#include "location.hpp"
#include "mode_moves.hpp"
#include "model_support.hpp"
#include "random.hpp"
#include "rater_moves.hpp"
#include "rating_kernel.hpp"
#include "state_helpers.hpp"
#include "sweep.hpp"
#include "tuning.hpp"

using namespace hrm;
using namespace ratermode;

namespace {

// What the rater and mode moves read of a sampler's state.
RatedScores scores(const Sampler& s) {
    return {s.data, s.state.par.latmat, s.state.work.examinees.cells, s.size};
}

// What the generator will hand out from a given state: the normal variates
// and uniforms in the order a step asks for them.
struct Predicted {
    std::vector<double> normals;
    double uniform;    // the step's decision
    double following;  // the next uniform after the step, to check consumption
};

Predicted predict(unsigned short seed[3], int n_normals) {
    seed48(seed);
    rnorm_reset_cache();
    Predicted p;
    for (int i = 0; i < n_normals; ++i)
        p.normals.push_back(rnorm());
    p.uniform = drand48();
    p.following = drand48();
    seed48(seed);
    rnorm_reset_cache();
    return p;
}

TEST(RatermodeLocation, MoveWithoutResponsesIsDecidedByThePriorAlone) {
    // Every response to item a missing: R = -(c^2)/20 + beta^2/20. Far from
    // 0 the prior rejects a fair share of the moves outwards.
    std::vector<double> ga{0.0, 0.0}, gb{0.0};
    const double theta[3] = {0.1, -0.2, 0.3};
    const int resp_a[3] = {3, 3, 3};
    const int resp_b[3] = {0, 1, 0};
    int accepted = 0;
    for (unsigned short hi = 1; hi <= 40; ++hi) {
        Quest a{3, ga.data(), 20.0}, b{2, gb.data(), -20.0};
        unsigned short seed[3] = {7, 11, hi};
        const Predicted p = predict(seed, 1);
        const double c = 20.0 + 0.15 * p.normals[0];
        const bool expect = p.uniform < std::exp(-(c * c) * 0.5 / 10.0 + 400.0 * 0.5 / 10.0);
        if (c < 20.0) {
            EXPECT_TRUE(expect) << "a candidate closer to 0 is always accepted";
        }
        update_beta_cons(3, a, b, theta, resp_a, resp_b, kTuning.location.scale);
        EXPECT_EQ(drand48(), p.following) << "one rnorm and one uniform";
        if (expect) {
            ++accepted;
            EXPECT_EQ(a.beta, c);
            EXPECT_EQ(b.beta, -20.0 - 0.15 * p.normals[0]);
        } else {
            EXPECT_EQ(a.beta, 20.0);
            EXPECT_EQ(b.beta, -20.0);
        }
    }
    EXPECT_GT(accepted, 0);
    EXPECT_LT(accepted, 40);
}

TEST(RatermodeRaters, SecondGroupOfOneRaterDrawsOneUniformAndChangesNothing) {
    Fixture f;  // eight raters: the second group is rater 7 alone
    Sampler s(f);
    unsigned short seed[3] = {3, 5, 8};
    seed48(seed);
    rnorm_reset_cache();
    const RaterGroup g = s.state.groups.groups[1];
    update_phi_group(g, s.state.kernels(s.size.maxncat), scores(s), s.state.scales.phi, s.state.work.rater);
    update_psi_group(g, s.state.kernels(s.size.maxncat), scores(s), s.state.scales.psi, s.state.work.rater);
    const double after_two = drand48();
    seed48(seed);
    drand48();
    drand48();
    EXPECT_EQ(after_two, drand48()) << "each move draws one uniform and no normal";
    EXPECT_EQ(s.state.par.phi[7], 0.0);
    EXPECT_EQ(s.state.par.psi[7], 1.0);
}

TEST(RatermodeRaters, FirstGroupMoveTakesSixNormalsThenOneUniform) {
    Fixture f;
    Sampler s(f);
    unsigned short seed[3] = {100, 200, 300};
    const Predicted p = predict(seed, 6);
    const double phi0 = s.state.par.phi[0];
    update_phi_group(s.state.groups.groups[0], s.state.kernels(s.size.maxncat), scores(s), s.state.scales.phi,
                     s.state.work.rater);
    EXPECT_EQ(drand48(), p.following);
    // The candidates are the random walk of each free rater, the absorbing
    // rater taking minus their sum, whatever the decision.
    double absorbed = 0.0;
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(s.state.work.rater.cand_phi[k], 0.0 + 0.0125 * p.normals[k]);
        absorbed = absorbed - 0.0125 * p.normals[k];
    }
    EXPECT_EQ(s.state.work.rater.cand_phi[6], absorbed);
    const bool moved = s.state.par.phi[0] != phi0;
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ(s.state.par.phi[k], moved ? s.state.work.rater.cand_phi[k] : 0.0);
}

TEST(RatermodeModes, UnusedModeIsDecidedByItsPriorAlone) {
    Fixture f;
    f.nmode = 3;  // codes 1 + (q + k) % 3 use every mode; make mode 3 unused below
    Sampler s(f);
    for (int& m : s.data.mode_by_item)
        if (m == 3)
            m = 1;
    int accepted_shift = 0, accepted_spread = 0;
    for (unsigned short hi = 1; hi <= 30; ++hi) {
        const double shift = s.state.par.mode_shift[3];
        const double spread = s.state.par.mode_spread[3];
        unsigned short seed[3] = {hi, 1, 2};
        seed48(seed);
        rnorm_reset_cache();
        const double z1 = rnorm();
        const double u1 = drand48();
        const double z2 = rnorm();
        const double u2 = drand48();
        seed48(seed);
        rnorm_reset_cache();
        update_mode_shift(3, s.state.kernels(s.size.maxncat), scores(s), s.state.scales.shift[3],
                          s.state.work.mode_tables);
        update_mode_spread(3, s.state.kernels(s.size.maxncat), scores(s), s.state.scales.spread[3],
                           s.state.work.mode_tables);
        const double c1 = shift + 0.04 * z1;
        const bool take1 = u1 < std::exp(0.5 * (shift * shift) / 9.0 - 0.5 * (c1 * c1) / 9.0);
        EXPECT_EQ(s.state.par.mode_shift[3], take1 ? c1 : shift);
        const double c2 = spread * std::exp(0.04 * z2);
        const double lp = std::log(spread), lc = std::log(c2);
        const bool take2 = u2 < std::exp(0.5 * (lp * lp) / 9.0 - 0.5 * (lc * lc) / 9.0);
        // The Hastings term cancels -ln c + ln spread only up to rounding, so
        // decisions this close to the threshold are not compared.
        if (std::fabs(std::log(u2) - (0.5 * (lp * lp) / 9.0 - 0.5 * (lc * lc) / 9.0)) > 1e-9) {
            EXPECT_EQ(s.state.par.mode_spread[3], take2 ? c2 : spread);
        }
        accepted_shift += take1;
        accepted_spread += take2;
        // Every rater's kernel of the mode follows its parameters.
        Mat<double> expect = make_mat(s.storage, 5, 5, 0.0);
        for (int k = 0; k < 8; ++k) {
            calc_trans(5, s.state.par.phi[k], s.state.par.psi[k],
                       {s.state.par.mode_shift[3], s.state.par.mode_spread[3]}, expect);
            for (int e = 0; e < 25; ++e)
                ASSERT_EQ(s.state.trans_at(k, 3).elem[e], expect.elem[e]);
        }
    }
    EXPECT_GT(accepted_shift, 0);
    EXPECT_GT(accepted_spread, 0);
}

// Sweeps of a whole run keep every identifying constraint, and every kernel
// equals the kernel of its rater's and mode's current parameters.
TEST(RatermodeSweep, ConstraintsAndKernelsHoldAfterEverySweep) {
    Fixture f;
    f.nrater = 10;
    f.ncat = {2, 4, 5};
    Sampler s(f);
    RunFiles files = null_files();
    SamplerState& st = s.state;
    std::vector<double> mode0(25);
    for (int e = 0; e < 25; ++e)
        mode0[e] = st.trans_at(4, 0).elem[e];
    Storage scratch{AssertSite{"test", 0, 0}};
    Mat<double> expect;
    expect.Mat2(scratch, 5, 5);
    int phi_moves = 0;
    for (int it = 0; it < 30; ++it) {
        sweep(it, s.size, s.data, st, files);
        for (const RaterGroup g : st.groups.groups) {
            double sum = 0.0, prod = 1.0;
            for (int k = g.first; k <= g.absorbing; ++k) {
                sum += st.par.phi[k];
                prod *= st.par.psi[k];
            }
            EXPECT_NEAR(sum, 0.0, 1e-13) << "sweep " << it;
            EXPECT_NEAR(prod, 1.0, 1e-13) << "sweep " << it;
        }
        double beta_sum = 0.0;
        for (const Quest& q : st.par.items) {
            beta_sum += q.beta;
            double steps = 0.0;
            for (int j = 0; j < q.ncat - 1; ++j)
                steps += q.gamma[j];
            EXPECT_NEAR(steps, 0.0, 1e-13);
        }
        EXPECT_NEAR(beta_sum, 0.0, 1e-13);
        for (int k = 0; k < 10; ++k)
            for (int m = 1; m <= 2; ++m) {
                calc_trans(5, st.par.phi[k], st.par.psi[k], {st.par.mode_shift[m], st.par.mode_spread[m]}, expect);
                for (int e = 0; e < 25; ++e)
                    ASSERT_EQ(st.trans_at(k, m).elem[e], expect.elem[e]) << "rater " << k << " mode " << m;
            }
        for (int e = 0; e < 25; ++e)
            ASSERT_EQ(st.trans_at(4, 0).elem[e], mode0[e]);
        for (int r = 0; r < f.nresp; ++r)
            for (int q = 0; q < 3; ++q) {
                ASSERT_GE(st.par.latmat.elem[r * 3 + q], 0);
                ASSERT_LT(st.par.latmat.elem[r * 3 + q], f.ncat[q]);
            }
        phi_moves = st.counts.phi[0];
    }
    EXPECT_EQ(st.par.mode_shift[0], 0.0);
    EXPECT_EQ(st.par.mode_spread[0], 1.0);
    EXPECT_GT(phi_moves, 0);  // the chain moves at all
}

}  // namespace

namespace {

// The fast mode's adapted scales start where the default sampler's moves
// are: each parameter's entry of scales.out is the default state's scale
// of its move (phi and psi per rater, shift and spread per mode), or the
// tuning's (proficiencies, locations, steps); the absorbing raters have none.
TEST(RatermodeFastMode, ScalesStartAtTheDefaultSamplersScales) {
    Fixture f;
    f.nrater = 10;  // groups 0..6 and 7..9: raters 0..5, 7 and 8 are free
    Sampler s(f);
    const ScaleTable t = fast_scale_names(s.size, s.state.groups);
    std::vector<std::pair<std::string, double>> expect;
    for (int r = 0; r < s.size.nresp; ++r)
        expect.push_back({"theta[" + std::to_string(r) + "]", kTuning.steps.theta_scale});
    for (int q = 0; q + 1 < s.size.nquest; ++q)
        expect.push_back({"beta[" + std::to_string(q) + "]", kTuning.location.scale});
    for (int q = 0; q < s.size.nquest; ++q)
        for (int j = 0; j + 2 < s.size.ncat[q]; ++j)
            expect.push_back({"gamma[" + std::to_string(q) + "][" + std::to_string(j) + "]", kTuning.steps.step_scale});
    const int free_raters[] = {0, 1, 2, 3, 4, 5, 7, 8};
    for (const int k : free_raters)
        expect.push_back({"phi[" + std::to_string(k) + "]", s.state.scales.phi[k]});
    for (const int k : free_raters)
        expect.push_back({"psi[" + std::to_string(k) + "]", s.state.scales.psi[k]});
    for (int m = 1; m <= s.size.nmode; ++m)
        expect.push_back({"mode_shift[" + std::to_string(m) + "]", s.state.scales.shift[m]});
    for (int m = 1; m <= s.size.nmode; ++m)
        expect.push_back({"mode_spread[" + std::to_string(m) + "]", s.state.scales.spread[m]});
    ASSERT_GE(t.names.size(), expect.size());
    for (std::size_t i = 0; i < expect.size(); ++i) {
        EXPECT_EQ(t.names[i], expect[i].first);
        EXPECT_EQ(t.scale[i], expect[i].second) << expect[i].first;
    }
    EXPECT_EQ(t.names.size(), expect.size() + 3);  // level, level_slope, scale
}

}  // namespace
