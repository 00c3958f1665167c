// The population's draw between NUTS iterations: it holds every
// proficiency fixed and draws the mean and variance exactly as the other
// samplers' population step does from the same stream.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "collapsed_density.hpp"
#include "population_draw.hpp"
#include "random.hpp"
#include "updates.hpp"

namespace {

void reseed() {
    unsigned short s[3] = {5, 77, 901};
    seed48(s);
    hrm::rnorm_reset_cache();
}

// Seven examinees, one 3-category item, two raters: only the layout and the
// form matter to the draw.
hrm::CollapsedDensity small_density(bool noncentred, const hrm::PosteriorForm& form) {
    hrm::Ratings r;
    r.nexaminee = 7;
    r.nrater = 2;
    r.ncat = {3};
    for (int e = 0; e < 7; ++e)
        for (int k = 0; k < 2; ++k)
            r.given.push_back({e, 0, k, (e + k) % 3, 0});
    return hrm::make_collapsed_density(hrm::make_rated_answers(r, 3), {0, 0}, 0, {{0, 2}}, noncentred, nullptr,
                                       form);
}

struct Form {
    const char* name;
    bool noncentred;
    hrm::PosteriorForm form;
};

TEST(PopulationDraw, KeepsTheProficienciesAndDrawsAsThePopulationStep) {
    const hrm::PosteriorForm held{.var_shape = 3.0, .var_scale = 1.5, .draw_mean = false, .mean = 0.0};
    const std::vector<Form> forms = {{"non-centred, mean drawn", true, {}},
                                     {"centred, mean drawn", false, {}},
                                     {"non-centred, mean held", true, held},
                                     {"centred, mean held", false, held}};
    for (const Form& f : forms) {
        SCOPED_TRACE(f.name);
        const hrm::CollapsedDensity d = small_density(f.noncentred, f.form);
        std::vector<double> q(static_cast<std::size_t>(d.at.dim), 0.2);
        for (int r = 0; r < d.nresp; ++r)
            q[r] = 0.5 * r - 1.3;
        if (d.at.mu >= 0)
            q[d.at.mu] = 0.4;
        q[d.at.log_var] = std::log(2.0);
        const double mean0 = d.at.mu >= 0 ? q[d.at.mu] : f.form.mean;
        std::vector<double> theta0(d.nresp);
        for (int r = 0; r < d.nresp; ++r)
            theta0[r] = f.noncentred ? mean0 + std::sqrt(2.0) * q[r] : q[r];

        // The population step of the other samplers on the same theta.
        double mean = mean0, var = 2.0;
        reseed();
        hrm::update_var(d.nresp, theta0.data(), mean, var,
                        {f.form.var_shape, f.form.draw_mean, f.form.mu_var, f.form.var_scale});
        const double after_step = drand48();

        std::vector<double> scratch;
        const std::vector<double> before = q;
        reseed();
        hrm::draw_population_given_proficiencies(d, q.data(), scratch);
        EXPECT_EQ(drand48(), after_step);  // the same numbers drawn
        EXPECT_EQ(std::exp(q[d.at.log_var]), std::exp(std::log(var)));
        if (d.at.mu >= 0) {
            EXPECT_EQ(q[d.at.mu], mean);
        }
        for (int r = 0; r < d.nresp; ++r) {
            const double theta = f.noncentred ? mean + std::sqrt(var) * q[r] : q[r];
            if (f.noncentred) {
                EXPECT_NEAR(theta, theta0[r], 1e-12);
            } else {
                EXPECT_EQ(q[r], before[r]);
            }
        }
        for (int i = d.nresp; i < d.at.dim; ++i) {
            if (i != d.at.mu && i != d.at.log_var) {
                EXPECT_EQ(q[i], before[i]) << "coordinate " << i;
            }
        }
    }
}

}  // namespace
