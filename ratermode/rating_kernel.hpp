// The rating kernel: how far an observed rating falls from the ideal one for
// a rater (shift phi, spread psi) scoring in a mode (shift, spread factor).
#pragma once

#include "records.hpp"

namespace ratermode {

// Fills the K x K matrix trans with unnormalised kernel weights: row i is the
// ideal rating, column j the observed one, and
//   trans(i, j) = exp(-(t*t*0.5)),  t = ((j - i) - phi - mode_shift) / (psi * mode_spread).
// When some row underflows to a sum of exactly 0, the whole matrix is
// rewritten by alt_calc_trans. Users normalise a row over the first ncat
// columns of the item rated. Allocates nothing.
void calc_trans(int K, double phi, double psi, double mode_shift, double mode_spread, hrm::Mat<double>& trans);

// The same kernel with every row normalised over all K columns, computed
// from differences of squares so that no row vanishes however narrow the
// kernel: trans(i, j) = 1 / sum_k exp(-0.5 * (a_k^2 - a_j^2) / (psi^2 * mode_spread^2)).
void alt_calc_trans(int K, double phi, double psi, double mode_shift, double mode_spread, hrm::Mat<double>& trans);

// Probability of observed rating x given ideal rating lat under kernel T for
// an item of ncat categories: T(lat, x) over the last cumulative sum of the
// first ncat entries of row lat. cum is scratch of ncat doubles.
double rating_prob(const hrm::Mat<double>& T, int lat, int x, int ncat, double* cum);

}  // namespace ratermode
