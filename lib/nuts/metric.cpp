/*
 * Does the linear algebra of a momentum metric that is diagonal before dense_from and a full
 * matrix from there on. The block is held in two forms: the matrix itself, which the energy,
 * velocity and drift multiply by, and its Cholesky factor, which draw_momentum solves with. Both
 * must describe the same matrix, or momenta would come from another distribution than the energy
 * assumes. When dense_from equals the dimension the block has size zero and the loops over it do
 * nothing.
 */
#include "metric.hpp"

#include <cmath>

#include "random.hpp"

namespace hrm {

namespace {

std::size_t block_size(const Metric& m) { return m.diag.size() - static_cast<std::size_t>(m.dense_from); }

// The lower Cholesky factor of a (k x k); false when a is not positive definite.
bool cholesky(const std::vector<double>& a, std::size_t k, std::vector<double>& l) {
    l.assign(k * k, 0.0);
    for (std::size_t i = 0; i < k; ++i)
        for (std::size_t j = 0; j <= i; ++j) {
            double s = a[i * k + j];
            for (std::size_t c = 0; c < j; ++c)
                s -= l[i * k + c] * l[j * k + c];
            if (i == j) {
                // The negated test also rejects a NaN pivot, which s <= 0.0 would let through.
                if (!(s > 0.0))
                    return false;
                l[i * k + i] = std::sqrt(s);
            } else {
                l[i * k + j] = s / l[j * k + j];
            }
        }
    return true;
}

// Row i of the block times p's block part.
double block_row(const Metric& m, const std::vector<double>& p, std::size_t i) {
    const std::size_t from = static_cast<std::size_t>(m.dense_from), k = block_size(m);
    double row = 0.0;
    for (std::size_t j = 0; j < k; ++j)
        row += m.dense[i * k + j] * p[from + j];
    return row;
}

// Reads m.diag and m.dense_from, so both must be set before the call. The entries must be
// positive, because draw_momentum divides by the square roots stored here.
void diagonal_block(Metric& m, std::size_t k) {
    m.dense.assign(k * k, 0.0);
    m.chol.assign(k * k, 0.0);
    for (std::size_t i = 0; i < k; ++i) {
        const double d = m.diag[static_cast<std::size_t>(m.dense_from) + i];
        m.dense[i * k + i] = d;
        m.chol[i * k + i] = std::sqrt(d);
    }
}

}  // namespace

Metric unit_metric(int dim, int dense_from) {
    Metric m;
    m.diag.assign(static_cast<std::size_t>(dim), 1.0);
    m.dense_from = dense_from;
    diagonal_block(m, block_size(m));
    return m;
}

void set_dense_block(Metric& m, const std::vector<double>& cov) {
    const std::size_t k = block_size(m);
    for (std::size_t i = 0; i < k; ++i)
        m.diag[static_cast<std::size_t>(m.dense_from) + i] = cov[i * k + i];
    // A failed factorisation leaves m.chol partly filled; diagonal_block then rebuilds both forms
    // from the diagonal, which is why cov's diagonal is copied into m.diag first.
    if (cholesky(cov, k, m.chol))
        m.dense = cov;
    else
        diagonal_block(m, k);
}

double kinetic_twice(const Metric& m, const std::vector<double>& p) {
    const std::size_t from = static_cast<std::size_t>(m.dense_from), k = block_size(m);
    double s = 0.0;
    for (std::size_t i = 0; i < from; ++i)
        s += p[i] * p[i] * m.diag[i];
    for (std::size_t i = 0; i < k; ++i)
        s += p[from + i] * block_row(m, p, i);
    return s;
}

std::vector<double> velocity(const std::vector<double>& p, const Metric& m) {
    std::vector<double> v(p.size());
    const std::size_t from = static_cast<std::size_t>(m.dense_from), k = block_size(m);
    for (std::size_t i = 0; i < from; ++i)
        v[i] = m.diag[i] * p[i];
    for (std::size_t i = 0; i < k; ++i)
        v[from + i] = block_row(m, p, i);
    return v;
}

void drift(std::vector<double>& q, const std::vector<double>& p, const Metric& m, double eps) {
    const std::size_t from = static_cast<std::size_t>(m.dense_from), k = block_size(m);
    for (std::size_t i = 0; i < from; ++i)
        q[i] += eps * m.diag[i] * p[i];
    for (std::size_t i = 0; i < k; ++i)
        q[from + i] += eps * block_row(m, p, i);
}

void draw_momentum(std::vector<double>& p, const Metric& m) {
    const std::size_t from = static_cast<std::size_t>(m.dense_from), k = block_size(m);
    p.resize(m.diag.size());
    // The variance of p is the reciprocal of M^-1's entry: a diag of 4 gives a standard deviation
    // of 1/2.
    for (std::size_t i = 0; i < from; ++i)
        p[i] = rnorm() / std::sqrt(m.diag[i]);
    for (std::size_t i = 0; i < k; ++i)
        p[from + i] = rnorm();
    // Solve L' x = z from the last row up: x ~ N(0, (L L')^-1) = N(0, M).
    for (std::size_t ii = k; ii-- > 0;) {
        double s = p[from + ii];
        // Row ii of L' is column ii of L. The entries of p after ii are already solved, so the
        // solve can overwrite p in place.
        for (std::size_t j = ii + 1; j < k; ++j)
            s -= m.chol[j * k + ii] * p[from + j];
        p[from + ii] = s / m.chol[ii * k + ii];
    }
}

}  // namespace hrm
