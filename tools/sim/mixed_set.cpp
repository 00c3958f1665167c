#include "mixed_set.hpp"

#include <cmath>
#include <numeric>

#include "dense.hpp"
#include "model_draws.hpp"

namespace {

constexpr int kDesignAttempts = 1000;
constexpr int kSpreadAttempts = 1000;

// Intercept column of ones, then standard normal covariates; redrawn until
// X'X is comfortably invertible. Fills the three derived matrices.
void draw_design(RandomStream& rs, MixedSet& s) {
    const int n = s.nrater;
    const int c = s.dcol;
    std::vector<double> chol;
    for (int attempt = 0; attempt < kDesignAttempts; ++attempt) {
        s.design.assign(static_cast<std::size_t>(n) * c, 1.0);
        for (int k = 0; k < n; ++k)
            for (int j = 1; j < c; ++j)
                s.design[static_cast<std::size_t>(k) * c + j] = rs.normal();
        s.xtx = cross_product(s.design, n, c);
        if (cholesky_lower(s.xtx, c, chol))
            break;
    }
    // With more rows than columns and continuous covariates the first
    // attempt fails with probability 0 up to rounding; the loop only guards
    // against a freak draw.
    s.xtx_inv = inverse_from_cholesky(chol, c);
    cholesky_lower(s.xtx_inv, c, s.xtx_inv_chol);
}

double row_dot(const MixedSet& s, int k, const std::vector<double>& coef) {
    double sum = 0.0;
    for (int j = 0; j < s.dcol; ++j)
        sum += s.design[static_cast<std::size_t>(k) * s.dcol + j] * coef[j];
    return sum;
}

}  // namespace

MixedSet draw_mixed_set(const SimOptions& o, RandomStream& rs) {
    MixedSet s;
    s.nresp = o.examinees;
    s.nquest = o.items;
    s.nmc = o.mc_items;
    s.nrater = o.raters;
    s.dcol = o.covariates + 1;
    const int nitem = s.nquest + s.nmc;

    s.pop_var = std::exp(0.3 * rs.normal());

    std::vector<int> ncat(o.categories.begin(), o.categories.begin() + s.nquest);
    ncat.resize(nitem, 2);  // the multiple-choice items: right or wrong
    s.items = draw_items(rs, ncat);

    draw_design(rs, s);

    // Regression of the shifts around 0 and of the spreads around 1; the
    // slopes shrink with the number of covariates so that the fitted values
    // keep about the same range.
    const double slope_scale = o.covariates > 0 ? 1.0 / std::sqrt(static_cast<double>(o.covariates)) : 1.0;
    s.eta.resize(s.dcol);
    s.tau.resize(s.dcol);
    s.eta[0] = 0.2 * rs.normal();
    s.tau[0] = 1.0;
    for (int j = 1; j < s.dcol; ++j) {
        s.eta[j] = 0.2 * slope_scale * rs.normal();
        s.tau[j] = 0.1 * slope_scale * rs.normal();
    }
    s.eta_var = 0.04;
    s.tau_var = 0.01;

    s.phi.resize(s.nrater);
    s.psi.resize(s.nrater);
    for (int k = 0; k < s.nrater; ++k) {
        s.phi[k] = row_dot(s, k, s.eta) + std::sqrt(s.eta_var) * rs.normal();
        const double fit = row_dot(s, k, s.tau);
        double psi = fit + std::sqrt(s.tau_var) * rs.normal();
        for (int attempt = 1; attempt < kSpreadAttempts && !(psi >= kMinSpread && psi <= kMaxSpread); ++attempt)
            psi = fit + std::sqrt(s.tau_var) * rs.normal();
        if (!(psi >= kMinSpread && psi <= kMaxSpread))  // fitted value far outside the bounds
            psi = fit < kMinSpread ? kMinSpread : kMaxSpread;
        s.psi[k] = psi;
    }

    const double sd = std::sqrt(s.pop_var);
    s.theta.resize(s.nresp);
    s.label.resize(s.nresp);
    for (int e = 0; e < s.nresp; ++e) {
        s.theta[e] = sd * rs.normal();
        s.label[e] = 1000 + e;
    }

    s.ideal.resize(static_cast<std::size_t>(s.nresp) * s.nquest);
    s.score.resize(static_cast<std::size_t>(s.nresp) * s.nquest * s.nrater);
    s.answer.resize(static_cast<std::size_t>(s.nresp) * s.nmc);
    std::vector<int> raters(s.nrater);
    std::iota(raters.begin(), raters.end(), 0);
    for (int e = 0; e < s.nresp; ++e) {
        for (int q = 0; q < s.nquest; ++q) {
            const std::size_t answer = static_cast<std::size_t>(e) * s.nquest + q;
            s.ideal[answer] = draw_rated_answer(rs, s.items[q], s.theta[e], o.raters_per_answer, raters, s.phi.data(),
                                                s.psi.data(), &s.score[answer * s.nrater]);
        }
        for (int i = 0; i < s.nmc; ++i) {
            int a = draw_ideal(rs, s.items[s.nquest + i], s.theta[e]);
            if (rs.uniform() < o.mc_missing)
                a = 2;
            s.answer[static_cast<std::size_t>(e) * s.nmc + i] = a;
        }
    }
    return s;
}
