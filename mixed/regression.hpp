// The regression of the raters' shifts and spreads on the rater design
// matrix X, drawn in every sweep from its posterior under a normal linear
// model with a flat prior on the coefficients and 1 / variance on the
// residual variance. The draws are written out (by the sweep) and not fed
// back.
#pragma once

#include <vector>

#include "records.hpp"

namespace mixed {

// proj = xtx_inv * design_t, (X'X)^-1 X', each entry summed from 0 in
// increasing inner index.
void compute_proj(const hrm::Mat<double>& xtx_inv, const hrm::Mat<double>& design_t, hrm::Mat<double>& proj);

// The two residual variances: df s2 / (2 g) with g a gamma(df / 2) variate,
// first for eta (from s2_eta), then for tau. Draws two gamma variates.
void update_covar_var(int df, double s2_eta, double s2_tau, double& eta_var, double& tau_var);

// One sweep's regression draw and the work vectors it is computed in.
struct RegressionDraw {
    std::vector<double> eta_hat, tau_hat;  // least-squares coefficients (dcol)
    std::vector<double> phi_fit, psi_fit;  // fitted values (drow)
    std::vector<double> z_eta, z_tau;      // standard normal variates (dcol)
    std::vector<double> w_eta, w_tau;      // C z (dcol)
    std::vector<double> eta, tau;          // the drawn coefficients (dcol)
    double rss_phi = 0.0, rss_psi = 0.0;
    double eta_var = 0.0, tau_var = 0.0;
};

RegressionDraw make_regression_draw(int drow, int dcol);

// Draws eta, eta_var (for phi) and tau, tau_var (for psi) into r: two gamma
// variates, then 2 dcol normal variates alternating between eta and tau.
void draw_regression(const double* phi, const double* psi, const hrm::Mat<double>& design, const hrm::Mat<double>& proj,
                     const hrm::Mat<double>& xtx_inv_chol, int df, RegressionDraw& r);

}  // namespace mixed
