// The rating kernel: how far an observed rating falls from the ideal one for
// a rater (shift phi, spread psi) scoring in a mode (shift, spread factor).
// An estimator without modes passes kNoMode.
#pragma once

#include "records.hpp"

namespace hrm {

// The mode of an estimator without modes: no shift, spread factor 1. The
// kernel is then, bit for bit, the two-parameter kernel of phi and psi.
struct ModeEffect {
    double shift;
    double spread;
};
inline constexpr ModeEffect kNoMode{0.0, 1.0};

// Fills rows and columns 0..K-1 of trans with unnormalised kernel weights:
// row i is the ideal rating, column j the observed one, and
//   trans(i, j) = exp(-(t*t*0.5)),  t = ((j - i) - phi - mode.shift) / (psi * mode.spread).
// When some row underflows to a sum of exactly 0, the whole matrix is
// rewritten by alt_calc_trans. Users normalise a row over the first ncat
// columns of the item rated. Allocates nothing.
void calc_trans(int K, double phi, double psi, ModeEffect mode, Mat<double>& trans);

// The same kernel with every row normalised over all K columns, computed
// from differences of squares so that no row vanishes however narrow the
// kernel: trans(i, j) = 1 / sum_k exp(-0.5 * (a_k^2 - a_j^2) / (psi^2 * mode.spread^2)).
void alt_calc_trans(int K, double phi, double psi, ModeEffect mode, Mat<double>& trans);

// Copies rows and columns 0..K-1 of one kernel into another.
void copy_kernel(int K, const Mat<double>& from, Mat<double>& to);

}  // namespace hrm
