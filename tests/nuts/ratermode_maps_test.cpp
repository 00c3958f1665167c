// The rater-mode estimator's state and the gradient sampler's coordinates:
// the maps both ways on a fixture, the constraints the absorbing members
// keep, and the kernels rebuilt from the new values.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "nuts_density.hpp"
#include "rating_kernel.hpp"
#include "state_helpers.hpp"
#include "tuning.hpp"

namespace {

TEST(RatermodeNutsMaps, CoordinatesAndStateRoundTrip) {
    Fixture f;
    f.nrater = 10;
    f.ncat = {2, 4, 5};
    Sampler sm(f);
    ratermode::SamplerState& s = sm.state;
    for (bool noncentred : {false, true}) {
        SCOPED_TRACE(noncentred ? "non-centred" : "centred");
        const hrm::CollapsedDensity d = ratermode::make_nuts_density(sm.size, sm.data, sm.state.groups, noncentred, nullptr);
        // theta, mu, log var; 2 free locations; 0 + 2 + 3 free steps; 6 + 2
        // free raters (shift and spread); 2 modes (shift and spread).
        EXPECT_EQ(nuts_target(d).dim, f.nresp + 2 + 2 + 5 + 2 * 8 + 2 * 2);
        std::vector<double> q(d.at.dim);
        ratermode::to_unconstrained(d, s, q.data());
        for (std::size_t i = 0; i < q.size(); ++i)
            q[i] += 0.05 * std::sin(1.0 + static_cast<double>(i));
        ratermode::from_unconstrained(d, q.data(), s);

        const ratermode::Parameters& p = s.par;
        double bsum = 0.0;
        for (const hrm::Quest& it : p.items) {
            bsum += it.beta;
            double g = 0.0;
            for (int j = 0; j + 1 < it.ncat; ++j)
                g += it.gamma[j];
            EXPECT_NEAR(g, 0.0, 1e-12);
        }
        EXPECT_NEAR(bsum, 0.0, 1e-12);
        for (auto [first, last] : {std::pair{0, 6}, std::pair{7, 9}}) {
            double sp = 0.0, lp = 0.0;
            for (int k = first; k <= last; ++k) {
                sp += p.phi[k];
                lp += std::log(p.psi[k]);
            }
            EXPECT_NEAR(sp, 0.0, 1e-12);
            EXPECT_NEAR(lp, 0.0, 1e-12);
        }
        const int K = sm.size.maxncat;
        hrm::Storage store({"test", 0, 0});
        hrm::Mat<double> T;
        T.Mat2(store, K, K);
        for (int k = 0; k < f.nrater; ++k)
            for (int m = 1; m <= f.nmode; ++m) {
                hrm::calc_trans(K, p.phi[k], p.psi[k], {p.mode_shift[m], p.mode_spread[m]}, T);
                for (int e = 0; e < K * K; ++e)
                    ASSERT_EQ(s.trans_at(k, m).elem[e], T.elem[e]) << "rater " << k << ", mode " << m;
            }
        std::vector<double> back(q.size());
        ratermode::to_unconstrained(d, s, back.data());
        for (std::size_t i = 0; i < q.size(); ++i)
            EXPECT_NEAR(back[i], q[i], 1e-12) << "coordinate " << i;
    }
}

// The 2-category item's step and the lone rater of a second group are
// +0, as the draw files would print "-0" for -0.
TEST(RatermodeNutsMaps, AbsorbingMembersWithNothingToAbsorbAreZero) {
    Fixture f;  // 8 raters: rater 7 is the second group
    Sampler sm(f);
    const hrm::CollapsedDensity d = ratermode::make_nuts_density(sm.size, sm.data, sm.state.groups, false, nullptr);
    std::vector<double> q(d.at.dim, 0.0);
    ratermode::from_unconstrained(d, q.data(), sm.state);
    EXPECT_FALSE(std::signbit(sm.state.par.items[0].gamma[0]));
    EXPECT_FALSE(std::signbit(sm.state.par.phi[7]));
    EXPECT_FALSE(std::signbit(sm.state.par.items.back().beta));
}

}  // namespace

// The gradient sampler's priors are the other samplers' (gradex's tuning
// record and population prior), so that every sampler draws one posterior.
TEST(RatermodeNutsMaps, PriorsAreTheTuningRecords) {
    Fixture f;
    Sampler sm(f);
    const hrm::PosteriorForm form = ratermode::make_nuts_density(sm.size, sm.data, sm.state.groups, false, nullptr).form;
    const ratermode::Tuning& t = ratermode::kTuning;
    EXPECT_EQ(form.var_shape, hrm::kRaterMode.population.var_shape);
    EXPECT_EQ(form.var_scale, hrm::kRaterMode.population.var_scale);
    EXPECT_EQ(form.draw_mean, hrm::kRaterMode.population.draw_mean);
    EXPECT_EQ(form.mu_var, hrm::kRaterMode.population.mean_prior_var);
    EXPECT_EQ(form.beta_var, t.location.prior_var);
    EXPECT_EQ(form.gamma_var, t.steps.step_prior_var);
    EXPECT_EQ(form.phi_var, t.raters.prior_var);
    EXPECT_EQ(form.log_psi_var, t.raters.prior_var);
    EXPECT_EQ(form.shift_var, t.mode_prior_var);
    EXPECT_EQ(form.log_spread_var, t.mode_prior_var);
}
