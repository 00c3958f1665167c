#include <algorithm>

#include "input.hpp"
#include "regression.hpp"

namespace mixed {

using namespace hrm;

namespace {

void fill(Storage& storage, Mat<double>& m, int rows, int cols, const std::vector<double>& values) {
    m.Mat2(storage, rows, cols);
    std::copy(values.begin(), values.end(), m.elem);
}

}  // namespace

MixedData mixed_data_from_tables(const RunSize& size, Storage& storage) {
    const MixedTables& t = *size.tables;
    const int dr = t.design.rows, dc = t.design.cols;
    MixedData d;
    d.ratings = ratings_from(size.table, false);
    fill(storage, d.design, dr, dc, t.design.x);
    d.design_t.Mat2(storage, dc, dr);
    for (int r = 0; r < dr; ++r)
        for (int c = 0; c < dc; ++c)
            d.design_t.elem[c * dr + r] = d.design.elem[r * dc + c];
    fill(storage, d.xtx_inv, dc, dc, t.products.xtx_inv);
    fill(storage, d.xtx_inv_chol, dc, dc, t.products.xtx_inv_chol);
    d.proj.Mat2(storage, dc, dr);
    compute_proj(d.xtx_inv, d.design_t, d.proj);
    d.df = dr - dc;
    d.mc_answers.Mat2(storage, size.nresp, size.nmc);
    std::copy(t.answers.answers.begin(), t.answers.answers.end(), d.mc_answers.elem);
    finish_mixed_data(size, d, storage);
    return d;
}

}  // namespace mixed
