// A mixed-format set: rated items scored by raters described by a design
// matrix, and multiple-choice items answered right or wrong.
#pragma once

#include <vector>

#include "kernel.hpp"
#include "options.hpp"
#include "random_stream.hpp"

struct MixedSet {
    int nresp = 0;
    int nquest = 0;   // rated items, numbered first
    int nmc = 0;      // multiple-choice items, numbered after the rated ones
    int nrater = 0;   // raters = rows of the design
    int dcol = 0;     // design columns: intercept, then the covariates
    double pop_mean = 0.0;  // the mixed estimator's population mean is fixed at 0
    double pop_var = 1.0;
    std::vector<SimItem> items;       // nquest + nmc items
    std::vector<double> design;       // nrater x dcol, row-major
    std::vector<double> xtx, xtx_inv, xtx_inv_chol;  // dcol x dcol, row-major
    std::vector<double> eta, tau;     // dcol regression coefficients
    double eta_var = 0.0, tau_var = 0.0;
    std::vector<double> phi, psi;     // per rater
    std::vector<double> theta;        // per examinee
    std::vector<int> label;           // per examinee, the label of the multiple-choice file
    std::vector<int> ideal;           // (e, q) at e * nquest + q
    std::vector<int> score;           // (e, q, k) at (e * nquest + q) * nrater + k; ncat when missing
    std::vector<int> answer;          // (e, i) at e * nmc + i: 0, 1, or 2 when missing
};

// Spreads are kept within these bounds by redrawing the residual.
inline constexpr double kMinSpread = 0.5;
inline constexpr double kMaxSpread = 2.0;

// Draws a whole set from the options (kind mixed), in this order: the
// population variance, the items, the design (redrawn until X'X is well
// conditioned), the regression parameters, the raters, the proficiencies,
// then examinee by examinee the rated answers (ideal rating, raters, scores)
// and the multiple-choice answers.
MixedSet draw_mixed_set(const SimOptions& o, RandomStream& rs);
