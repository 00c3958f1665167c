// A rater-mode set: examinees answer rated items, each answer is scored by
// a few raters, and each (item, rater) pair is scored in one rating mode.
#pragma once

#include <vector>

#include "kernel.hpp"
#include "options.hpp"
#include "random_stream.hpp"

struct RaterSet {
    int nresp = 0;
    int nquest = 0;
    int nrater = 0;
    int nmode = 0;
    double pop_mean = 0.0;
    double pop_var = 1.0;
    std::vector<SimItem> items;
    std::vector<double> phi, psi;                      // per rater
    std::vector<double> mode_shift, mode_spread;       // per mode 0..nmode; mode 0 is (0, 1)
    std::vector<int> pair_mode;                        // (q, k) at q * nrater + k, 1..nmode
    std::vector<double> theta;                         // per examinee
    std::vector<int> ideal;                            // (e, q) at e * nquest + q
    std::vector<int> score;                            // (e, q, k) at (e * nquest + q) * nrater + k; ncat when missing
    std::vector<int> mode_code;                        // same layout; 0 when missing

    int at(int e, int q, int k) const { return (e * nquest + q) * nrater + k; }
};

// Raters 0..6 and 7..nrater-1 form the estimator's two rater groups; each
// group's shifts sum to 0 and its spreads multiply to 1.
inline constexpr int kFirstGroupSize = 7;

// Draws a whole set from the options (kind rater), in this order: the
// population, the items, the rater groups, the modes, the mode of every
// (item, rater) pair, the proficiencies, then examinee by examinee and item
// by item the ideal rating, the raters who score it and their scores.
RaterSet draw_rater_set(const SimOptions& o, RandomStream& rs);
