// The two-parameter rating kernel of a rater: entry (i, j) of `trans` is the
// weight of observed rating j for an answer whose ideal rating is i, a
// discretised normal curve centred at i + phi with standard deviation psi.
// Rows are not normalised; every user normalises a row over the categories
// of the item at hand.
#pragma once

#include "records.hpp"

namespace mixed {

// Fills rows and columns 0..n-1 of trans with exp(-z^2 / 2), z = (j - i -
// phi) / psi. When any row's weights all underflow to 0, the whole matrix
// is rebuilt by alt_calc_trans instead.
void calc_trans(int n, double phi, double psi, hrm::Mat<double>& trans);

// Fills rows and columns 0..n-1 of trans with the row-normalised kernel,
// computed from differences of squared offsets so that nothing underflows
// before the division: entry (i, j) = 1 / sum_k exp((d_k^2 - d_j^2) (-1/2) /
// psi^2), d_k = k - i - phi.
void alt_calc_trans(int n, double phi, double psi, hrm::Mat<double>& trans);

}  // namespace mixed
