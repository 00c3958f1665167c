// Draws of the true parameters and of the answers that both kinds of set
// share: items, rater groups, latent ideal ratings, observed scores.
#pragma once

#include <vector>

#include "kernel.hpp"
#include "random_stream.hpp"

// Item locations: independent normal(0, 1), then centred so that they sum
// to 0.
std::vector<double> draw_locations(RandomStream& rs, int n);

// ncat - 1 steps, evenly spread over about [-1.5, 1.5] with normal(0, 0.3^2)
// jitter, then centred so that they sum to 0 (a two-category item has the
// single step 0). The spread is fixed whatever ncat, so the partial credit
// weights stay far from overflow.
std::vector<double> draw_steps(RandomStream& rs, int ncat);

// Items with the given category counts: their locations (draw_locations),
// then each item's steps (draw_steps) in turn.
std::vector<SimItem> draw_items(RandomStream& rs, const std::vector<int>& ncat);

// Shifts and spreads of raters first..first+count-1: shifts normal(0, 0.3^2)
// centred to sum 0; spreads exp(normal(0, 0.25^2)) scaled so that their
// product is 1.
void draw_rater_group(RandomStream& rs, int first, int count, std::vector<double>& phi,
                      std::vector<double>& psi);

// Category drawn from the item's partial credit probabilities at theta.
int draw_ideal(RandomStream& rs, const SimItem& item, double theta);

// Observed score of an answer with the given ideal rating under the kernel
// with total shift and spread.
int draw_score(RandomStream& rs, int ncat, int ideal, double shift, double spread);

// One rated answer at theta: its ideal rating (returned), then per_answer
// raters chosen from work (choose_raters) whose scores in row, one entry a
// rater, are drawn with rater k's shift[k] and spread[k]; the other raters'
// entries are ncat (not rated).
int draw_rated_answer(RandomStream& rs, const SimItem& item, double theta, int per_answer, std::vector<int>& work,
                      const double* shift, const double* spread, int* row);

// Moves a uniform random sample of count distinct raters into
// work[0..count-1]. work holds a permutation of 0..nrater-1 and stays one,
// so it can be reused from answer to answer.
void choose_raters(RandomStream& rs, int count, std::vector<int>& work);
