// The variance of a quadrature-weighted sum of chain means, from the auto-
// and cross-covariances of the chains up to a chosen lag. Plain functions,
// each one step of the computation, in the order the program runs them.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "chains.hpp"

// The even grid on [0, 1]: t_i = i / (G - 1.0), i = 0 .. G-1.
std::vector<double> grid_points(int ngrid);

// Weights q_i = (t_i - t_{i-1}) + (t_{i+1} - t_i), one difference at either
// end: twice the trapezoid-rule weights, so that sum q_i * mean_i is twice
// the trapezoid estimate of the integral.
std::vector<double> quadrature_weights(const std::vector<double>& t);

// Draws as large as 1e300 are valid, but their products overflow. The
// exponent k by which every draw and mean is divided (by 2^k, exactly) so
// that none exceeds 2^400 in magnitude: then no centred product, nor any
// sum of them, can overflow. 0 when none does, so that ordinary chains are
// computed as they are, bit for bit.
int draw_scale_exponent(const Chains& chains);
// Divides every draw and mean by 2^k.
void scale_draws(Chains& chains, int k);

// Subtracts each chain's mean (as read) from its draws.
void centre_draws(Chains& chains);

// The lag matrices Gamma_0 .. Gamma_L, G x G each, row-major, one after the
// other: lag l starts at element l * G * G.
struct LagMatrices {
    int ngrid = 0;
    long nlag = 0;  // L + 1
    std::unique_ptr<double[]> elem;  // null when the memory could not be had

    double* lag(long l) { return elem.get() + static_cast<std::size_t>(l) * ngrid * ngrid; }
    const double* lag(long l) const { return elem.get() + static_cast<std::size_t>(l) * ngrid * ngrid; }
};

// The L + 1 matrices, zero; elem is null (nothing thrown) when the
// allocation fails, so that the caller can refuse the run with a message.
LagMatrices make_lag_matrices(int ngrid, long lag);

// Gamma_l[a][b] = (1/N) * sum over s = l+1 .. N-1 of U[a][s] * U[b][s-l],
// summed in ascending s. Draw 0 enters no product; lag l >= N - 1 gives a
// zero matrix.
void lag_matrix(const Chains& centred, long l, double* gamma);

// S = (Gamma_0 + sum over k = 1 .. L of w_k * (Gamma_k + Gamma_k')) / N with
// the Bartlett weights w_k = 1 - k / (L + 1.0): the covariance matrix of the
// vector of chain means. G x G, row-major.
std::vector<double> long_run_covariance(const LagMatrices& gamma, int ndraw);

// q' S q: v_a = sum over b of q_b * S[b][a] in ascending b, then the sum
// over a of v_a * q_a in ascending a.
double weighted_variance(const std::vector<double>& cov, const std::vector<double>& q);
