// The inverse metric M^-1 of the kinetic energy p' M^-1 p / 2: diagonal for
// the coordinates before dense_from (the examinees' proficiencies) and a
// dense block over the coordinates from dense_from on (the few global
// parameters, whose posterior correlations a diagonal cannot follow).
// dense_from == dim: diagonal throughout.
#pragma once

#include <vector>

namespace hrm {

struct Metric {
    std::vector<double> diag;   // M^-1's diagonal; within the block the block's diagonal
    int dense_from = 0;         // first coordinate of the dense block
    std::vector<double> dense;  // k x k block of M^-1, row by row (k = dim - dense_from)
    std::vector<double> chol;   // its lower Cholesky factor L, dense = L L'
    bool operator==(const Metric&) const = default;
};

// The unit metric over dim coordinates, the block from dense_from on.
Metric unit_metric(int dim, int dense_from);

// Sets the block to cov (k x k, row by row); a block that is not positive
// definite keeps cov's diagonal only.
void set_dense_block(Metric& m, const std::vector<double>& cov);

// p' M^-1 p.
double kinetic_twice(const Metric& m, const std::vector<double>& p);

// M^-1 p.
std::vector<double> velocity(const std::vector<double>& p, const Metric& m);

// q += eps M^-1 p.
void drift(std::vector<double>& q, const std::vector<double>& p, const Metric& m, double eps);

// A momentum from N(0, M): one rnorm() per coordinate in order, the block's
// normals z turned into L'^-1 z.
void draw_momentum(std::vector<double>& p, const Metric& m);

}  // namespace hrm
