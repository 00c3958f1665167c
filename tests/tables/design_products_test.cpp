#include <gtest/gtest.h>

#include <cmath>

#include "mixed_tables.hpp"

using namespace hrm;

// X'X, its inverse and the inverse's Cholesky factor of a small design,
// against their definitions; a collinear design and one without a residual
// degree of freedom have none.
TEST(DesignProducts, InverseAndFactorOfTheCrossProduct) {
    RaterDesign d;
    d.rows = 5;
    d.cols = 3;
    d.x = {1, 0.5, 2, 1, -1.2, 0, 1, 3.1, 1, 1, 0.2, -1, 1, 1.7, 0.4};
    DesignProducts p;
    ASSERT_TRUE(design_products(d, p));
    const int n = 3;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            double xtx = 0.0, prod = 0.0, cct = 0.0;
            for (int r = 0; r < d.rows; ++r)
                xtx += d.x[r * n + i] * d.x[r * n + j];
            for (int k = 0; k < n; ++k) {
                prod += p.xtx[i * n + k] * p.xtx_inv[k * n + j];
                cct += p.xtx_inv_chol[i * n + k] * p.xtx_inv_chol[j * n + k];
            }
            EXPECT_DOUBLE_EQ(p.xtx[i * n + j], xtx);
            EXPECT_NEAR(prod, i == j ? 1.0 : 0.0, 1e-12);
            EXPECT_NEAR(cct, p.xtx_inv[i * n + j], 1e-12);
            if (j > i) {
                EXPECT_EQ(p.xtx_inv_chol[i * n + j], 0.0);  // lower triangular
            }
        }
    RaterDesign collinear = d;
    for (int r = 0; r < d.rows; ++r)
        collinear.x[r * n + 2] = 2.0 * collinear.x[r * n + 1];
    EXPECT_FALSE(design_products(collinear, p));
    RaterDesign square = d;
    square.rows = 3;
    square.x.resize(9);
    EXPECT_FALSE(design_products(square, p));
}
