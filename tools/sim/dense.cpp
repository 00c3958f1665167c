/*
 * Plain triple-loop matrix kernels on row-major vectors, where entry (r, c) of a matrix with w
 * columns sits at r * w + c. Indices are widened to std::size_t before the multiplication so that
 * large sizes do not overflow int. No routine checks that a vector matches the sizes passed with
 * it. cholesky_lower and inverse_from_cholesky form a pair: the second divides by the diagonal
 * that the first fills, so it needs a factor from a call that returned true.
 */
#include "dense.hpp"

#include <cmath>

std::vector<double> cross_product(const std::vector<double>& x, int nrow, int ncol) {
    std::vector<double> c(static_cast<std::size_t>(ncol) * ncol, 0.0);
    for (int i = 0; i < ncol; ++i)
        for (int j = 0; j < ncol; ++j) {
            double sum = 0.0;
            for (int k = 0; k < nrow; ++k)
                sum += x[static_cast<std::size_t>(k) * ncol + i] * x[static_cast<std::size_t>(k) * ncol + j];
            c[static_cast<std::size_t>(i) * ncol + j] = sum;
        }
    return c;
}

std::vector<double> multiply(const std::vector<double>& a, const std::vector<double>& b, int n, int m, int p) {
    std::vector<double> c(static_cast<std::size_t>(n) * p, 0.0);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < p; ++j) {
            double sum = 0.0;
            for (int k = 0; k < m; ++k)
                sum += a[static_cast<std::size_t>(i) * m + k] * b[static_cast<std::size_t>(k) * p + j];
            c[static_cast<std::size_t>(i) * p + j] = sum;
        }
    return c;
}

std::vector<double> transpose(const std::vector<double>& a, int n, int m) {
    // The result has m rows of n entries: for a 2 x 3 matrix, entry (0, 2) moves from index 2 to
    // index 2 * 2 + 0 = 4.
    std::vector<double> t(static_cast<std::size_t>(n) * m);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < m; ++j)
            t[static_cast<std::size_t>(j) * n + i] = a[static_cast<std::size_t>(i) * m + j];
    return t;
}

bool cholesky_lower(const std::vector<double>& a, int n, std::vector<double>& l) {
    // Clears l before a is read, so l must not be the same vector as a.
    l.assign(static_cast<std::size_t>(n) * n, 0.0);
    for (int j = 0; j < n; ++j) {
        double d = a[static_cast<std::size_t>(j) * n + j];
        for (int k = 0; k < j; ++k)
            d -= l[static_cast<std::size_t>(j) * n + k] * l[static_cast<std::size_t>(j) * n + k];
        // Negated so that a NaN pivot also fails; on failure l holds only the columns before j.
        if (!(d > 1e-10 * a[static_cast<std::size_t>(j) * n + j]))
            return false;
        const double ljj = std::sqrt(d);
        l[static_cast<std::size_t>(j) * n + j] = ljj;
        for (int i = j + 1; i < n; ++i) {
            double s = a[static_cast<std::size_t>(i) * n + j];
            for (int k = 0; k < j; ++k)
                s -= l[static_cast<std::size_t>(i) * n + k] * l[static_cast<std::size_t>(j) * n + k];
            l[static_cast<std::size_t>(i) * n + j] = s / ljj;
        }
    }
    return true;
}

std::vector<double> inverse_from_cholesky(const std::vector<double>& l, int n) {
    // m = l^-1 by forward substitution, column by column; m is lower.
    std::vector<double> m(static_cast<std::size_t>(n) * n, 0.0);
    for (int c = 0; c < n; ++c)
        for (int i = c; i < n; ++i) {
            double s = i == c ? 1.0 : 0.0;
            // Starts at c because m is zero above its diagonal.
            for (int k = c; k < i; ++k)
                s -= l[static_cast<std::size_t>(i) * n + k] * m[static_cast<std::size_t>(k) * n + c];
            m[static_cast<std::size_t>(i) * n + c] = s / l[static_cast<std::size_t>(i) * n + i];
        }
    // a^-1 = m' m; entry (i, j) sums over k >= max(i, j).
    std::vector<double> inv(static_cast<std::size_t>(n) * n, 0.0);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j) {
            double s = 0.0;
            for (int k = i; k < n; ++k)
                s += m[static_cast<std::size_t>(k) * n + i] * m[static_cast<std::size_t>(k) * n + j];
            inv[static_cast<std::size_t>(i) * n + j] = s;
            inv[static_cast<std::size_t>(j) * n + i] = s;
        }
    return inv;
}
