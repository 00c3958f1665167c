// Probabilities of the simulated model: the rating kernel that turns a
// latent ideal rating into an observed score, and the partial credit
// probabilities of an item.
#pragma once

#include <vector>

struct SimItem {
    int ncat = 0;
    double beta = 0.0;           // location
    std::vector<double> gamma;   // ncat - 1 steps
};

// prob[x] = P(score x | ideal) for x = 0..ncat-1: proportional to
// exp(-((x - ideal - shift) / spread)^2 / 2), where shift is the total shift
// (rater plus mode) and spread the total spread (rater times mode, > 0).
// Computed relative to the largest weight, so no row vanishes even for a
// very narrow kernel.
void rating_kernel(int ncat, int ideal, double shift, double spread, double* prob);

// prob[k] = P(category k | theta) under the partial credit model.
void item_probs(const SimItem& item, double theta, double* prob);
