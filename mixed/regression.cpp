/*
 * Draws coefficients and residual variances for two regressions on the same design, one of the phi
 * values and one of the psi values. compute_proj prepares the projection, which load_mixed_data
 * does once; draw_regression then fits by least squares, gets the variances from update_covar_var
 * and adds scaled normal noise to the fitted coefficients. The buffers from make_regression_draw
 * must have the design's dimensions.
 */
#include "regression.hpp"

#include <cmath>

#include "random.hpp"

namespace mixed {

using namespace hrm;

void compute_proj(const Mat<double>& xtx_inv, const Mat<double>& design_t, Mat<double>& proj) {
    const int dc = xtx_inv.nrow, dr = design_t.ncol;
    for (int i = 0; i < dc; ++i)
        for (int j = 0; j < dr; ++j) {
            double s = 0.0;
            for (int k = 0; k < dc; ++k)
                s += xtx_inv.elem[i * dc + k] * design_t.elem[static_cast<long>(k) * dr + j];
            proj.elem[static_cast<long>(i) * dr + j] = s;
        }
}

void update_covar_var(int df, double s2_eta, double s2_tau, double& eta_var, double& tau_var) {
    const double a = df * 0.5;
    // The two gamma draws stay in this order, since swapping them would change the results for a
    // given random stream.
    const double g1 = rgamma(a);
    const double g2 = rgamma(a);
    // As s2_eta * df is the residual sum of squares, this is that sum over twice a gamma draw of
    // shape df / 2. With df 8, s2_eta 0.5 and g1 4 it gives 4 / 8 = 0.5.
    eta_var = s2_eta * df / (2 * g1);
    tau_var = df * s2_tau / (2 * g2);
}

RegressionDraw make_regression_draw(int drow, int dcol) {
    RegressionDraw r;
    const std::size_t c = static_cast<std::size_t>(dcol), n = static_cast<std::size_t>(drow);
    r.eta_hat.assign(c, 0.0);
    r.tau_hat.assign(c, 0.0);
    r.phi_fit.assign(n, 0.0);
    r.psi_fit.assign(n, 0.0);
    r.z_eta.assign(c, 0.0);
    r.z_tau.assign(c, 0.0);
    r.w_eta.assign(c, 0.0);
    r.w_tau.assign(c, 0.0);
    r.eta.assign(c, 0.0);
    r.tau.assign(c, 0.0);
    return r;
}

void draw_regression(const double* phi, const double* psi, const Mat<double>& design, const Mat<double>& proj,
                     const Mat<double>& xtx_inv_chol, int df, RegressionDraw& r) {
    const int dr = design.nrow, dc = design.ncol;
    for (int i = 0; i < dc; ++i) {
        const double* p = proj.elem + static_cast<long>(i) * dr;
        double se = 0.0, st = 0.0;
        for (int j = 0; j < dr; ++j) {
            se += p[j] * phi[j];
            st += p[j] * psi[j];
        }
        r.eta_hat[i] = se;
        r.tau_hat[i] = st;
    }
    for (int k = 0; k < dr; ++k) {
        const double* x = design.elem + static_cast<long>(k) * dc;
        double fe = 0.0, ft = 0.0;
        for (int i = 0; i < dc; ++i) {
            fe += x[i] * r.eta_hat[i];
            ft += x[i] * r.tau_hat[i];
        }
        r.phi_fit[k] = fe;
        r.psi_fit[k] = ft;
    }
    r.rss_phi = 0.0;
    r.rss_psi = 0.0;
    for (int k = 0; k < dr; ++k) {
        r.rss_phi += std::pow(phi[k] - r.phi_fit[k], 2.0);
        r.rss_psi += std::pow(psi[k] - r.psi_fit[k], 2.0);
    }
    // The sums are divided by df here and multiplied back inside, so df must be positive.
    update_covar_var(df, r.rss_phi / df, r.rss_psi / df, r.eta_var, r.tau_var);
    // Normals are drawn alternately for eta and tau, and this order too is part of the random
    // stream.
    for (int i = 0; i < dc; ++i) {
        r.z_eta[i] = rnorm();
        r.z_tau[i] = rnorm();
    }
    const double* c = xtx_inv_chol.elem;
    // Multiplying independent normals by C gives them covariance C C' = (X'X)^-1. The full row is
    // summed, so C need not be triangular.
    for (int i = 0; i < dc; ++i) {
        double we = 0.0, wt = 0.0;
        for (int k = 0; k < dc; ++k) {
            we += c[i * dc + k] * r.z_eta[k];
            wt += c[i * dc + k] * r.z_tau[k];
        }
        r.w_eta[i] = we;
        r.w_tau[i] = wt;
    }
    for (int i = 0; i < dc; ++i) {
        // Uses the variance drawn just above, not the estimate. With eta_var 4, C = 0.5 and z = 1,
        // eta is eta_hat + 2 * 0.5.
        r.eta[i] = r.eta_hat[i] + std::sqrt(r.eta_var) * r.w_eta[i];
        r.tau[i] = r.tau_hat[i] + std::sqrt(r.tau_var) * r.w_tau[i];
    }
}

}  // namespace mixed
