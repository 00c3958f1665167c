/*
 * Builds the sampler's data from tables already read: ratings, then the design with its matrix
 * products, then the multiple-choice answers, with the finishing step last.
 */
#include "input.hpp"

namespace mixed {

using namespace hrm;

MixedData mixed_data_from_tables(const RunSize& size, Storage& storage) {
    const MixedTables& t = *size.tables;
    MixedData d;
    d.ratings = ratings_from(size.table, false);
    place_design(storage, d, t.design.rows, t.design.cols, t.design.x, t.products.xtx_inv, t.products.xtx_inv_chol);
    fill_matrix(storage, d.mc_answers, size.nresp, size.nmc, t.answers.answers);
    finish_mixed_data(size, d, storage);
    return d;
}

}  // namespace mixed
