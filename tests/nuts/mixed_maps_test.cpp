// The mixed-format estimator's state and the gradient sampler's coordinates
// on the small fixture set: every location and rater free, the population
// mean held, the kernels rebuilt from the new values.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "nuts_density.hpp"
#include "tuning.hpp"
#include "process.hpp"
#include "rating_kernel.hpp"
#include "run_support.hpp"

namespace {

namespace fs = std::filesystem;

// The run set up in a scratch folder (the multiple-choice and design files
// are read from the working folder).
struct MixedRun {
    ScratchDir dir;
    mixed::RunSize size;
    mixed::Run run;
    MixedRun() {
        mixed_test::put_small_set(dir.path);
        const fs::path back = fs::current_path();
        fs::current_path(dir.path);
        std::vector<std::string> words{"gradex-mc"};
        for (const std::string& a : mixed_test::small_args())
            words.push_back(a);
        std::vector<char*> argv;
        for (std::string& w : words)
            argv.push_back(w.data());
        size = mixed::parse_command_line(static_cast<int>(argv.size()), argv.data());
        mixed::set_up_run(size, run);
        fs::current_path(back);
    }
};

TEST(MixedNutsMaps, CoordinatesAndStateRoundTrip) {
    MixedRun m;
    mixed::SamplerState& s = m.run.state;
    for (bool noncentred : {false, true}) {
        SCOPED_TRACE(noncentred ? "non-centred" : "centred");
        const hrm::CollapsedDensity d = mixed::make_nuts_density(m.size, m.run.data, noncentred, nullptr);
        // 6 proficiencies, log var; 4 locations; 0 + 1 + 2 free steps (the
        // multiple-choice items have none); 3 raters' shifts and spreads.
        EXPECT_EQ(d.at.dim, 6 + 1 + 4 + 3 + 2 * 3);
        std::vector<double> q(d.at.dim), g(d.at.dim);
        mixed::to_unconstrained(d, s, q.data());
        for (std::size_t i = 0; i < q.size(); ++i)
            q[i] += 0.05 * std::sin(1.0 + static_cast<double>(i));
        EXPECT_TRUE(std::isfinite(hrm::collapsed_log_density_gradient(&d, q.data(), g.data())));
        mixed::from_unconstrained(d, q.data(), s);

        const mixed::Parameters& p = s.par;
        EXPECT_EQ(p.pop_mean, 0.0);
        EXPECT_EQ(p.items[0].beta, q[d.at.beta]);
        EXPECT_EQ(p.items[3].beta, q[d.at.beta + 3]);  // the last location is free too
        EXPECT_EQ(p.items[2].gamma[0], 0.0);            // a multiple-choice item's step
        const int K = m.size.maxncat;
        hrm::Storage store({"test", 0, 0});
        hrm::Mat<double> T;
        T.Mat2(store, K, K);
        for (int k = 0; k < m.size.drow; ++k) {
            hrm::calc_trans(K, p.phi[k], p.psi[k], hrm::kNoMode, T);
            for (int e = 0; e < K * K; ++e)
                ASSERT_EQ(p.trans[k].elem[e], T.elem[e]) << "rater " << k;
        }
        std::vector<double> back(q.size());
        mixed::to_unconstrained(d, s, back.data());
        for (std::size_t i = 0; i < q.size(); ++i)
            EXPECT_NEAR(back[i], q[i], 1e-12) << "coordinate " << i;
    }
}

}  // namespace

// The gradient sampler's priors are gradex-mc's tuning record and population
// prior, as the other samplers read them.
TEST(MixedNutsMaps, PriorsAreTheTuningRecords) {
    MixedRun m;
    const hrm::PosteriorForm form = mixed::make_nuts_density(m.size, m.run.data, false, nullptr).form;
    const mixed::Tuning& t = mixed::kTuning;
    EXPECT_EQ(form.var_shape, hrm::kMixedFormat.population.var_shape);
    EXPECT_EQ(form.var_scale, hrm::kMixedFormat.population.var_scale);
    EXPECT_EQ(form.draw_mean, hrm::kMixedFormat.population.draw_mean);
    EXPECT_EQ(form.beta_var, t.location.prior_var);
    EXPECT_EQ(form.gamma_var, t.steps.step_prior_var);
    EXPECT_EQ(form.phi_var, t.raters.prior_var);
    EXPECT_EQ(form.log_psi_var, t.raters.prior_var);
}
