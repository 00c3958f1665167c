// Small dense matrix routines for the design of a mixed set. Matrices are
// row-major std::vector<double>; sizes are passed alongside.
#pragma once

#include <vector>

// X'X of an nrow x ncol matrix X.
std::vector<double> cross_product(const std::vector<double>& x, int nrow, int ncol);

// Product of an n x m and an m x p matrix.
std::vector<double> multiply(const std::vector<double>& a, const std::vector<double>& b, int n, int m, int p);

// Transpose of an n x m matrix.
std::vector<double> transpose(const std::vector<double>& a, int n, int m);

// Lower-triangular L with L L' = a for a symmetric positive definite n x n
// matrix, zeros above the diagonal. False when a pivot falls to 1e-10 of
// its diagonal entry or below, that is when a is singular or so badly
// conditioned that its inverse would carry few correct digits.
bool cholesky_lower(const std::vector<double>& a, int n, std::vector<double>& l);

// a^-1 from the lower Cholesky factor l of a: (l^-1)' l^-1, made exactly
// symmetric.
std::vector<double> inverse_from_cholesky(const std::vector<double>& l, int n);
