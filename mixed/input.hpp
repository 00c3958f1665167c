// The six input files of a run: loading, checking, and the derived tables.
#pragma once

#include <algorithm>
#include <vector>

#include "command_line.hpp"
#include "rater_likelihood.hpp"
#include "ratings.hpp"
#include "records.hpp"

namespace mixed {

// Fixed names, read from the working directory.
inline constexpr const char* kMultipleChoiceFile = "s1MCQRX.txt";
inline constexpr const char* kDesignFile = "s1designfull.txt";
inline constexpr const char* kXtxFile = "s1dXTX.txt";
inline constexpr const char* kXtxInvFile = "s1dXTXI.txt";
inline constexpr const char* kXtxInvCholFile = "s1dCDXTXI.txt";

// Everything read from the input files; nothing here changes during the run.
struct MixedData {
    // Every rating given (one mode: every mode code 0).
    hrm::Ratings ratings;
    // Built from the ratings by the shared library: one matrix per rater,
    // nresp x nquest, the ratings that rater gave (the item's ncat where it
    // gave none), and each rater's rated examinees on each item.
    std::vector<hrm::Mat<int>> rater_ratings;
    std::vector<hrm::RatedRows> rated_rows;
    // nresp x nmc: the multiple-choice answers, 0, 1 or 2 (missing).
    hrm::Mat<int> mc_answers;
    hrm::Mat<double> design;        // X, drow x dcol: row k describes rater k
    hrm::Mat<double> design_t;      // X', dcol x drow
    hrm::Mat<double> xtx_inv;       // (X'X)^-1
    hrm::Mat<double> xtx_inv_chol;  // C with C C' = (X'X)^-1
    hrm::Mat<double> proj;          // (X'X)^-1 X', dcol x drow
    int df = 0;                // residual degrees of freedom, drow - dcol
};

// Opens and reads all six files, checking every value. Any fault ends the
// process with a one-line message and kExitInputOpen or kExitInputData,
// before any output file is touched.
MixedData load_mixed_data(const RunSize& size, hrm::Storage& storage);

// With --mc-table and --rater-table: the ratings, answers and design of
// the tables read with the command line (table_input.cpp).
MixedData mixed_data_from_tables(const RunSize& size, hrm::Storage& storage);

// A table placed in storage once its values, row by row, are all there.
template <typename Type>
void fill_matrix(hrm::Storage& storage, hrm::Mat<Type>& m, int rows, int cols, const std::vector<Type>& values) {
    m.Mat2(storage, rows, cols);
    std::copy(values.begin(), values.end(), m.elem);
}

// The rater design of drow raters and dcol columns and its products, each
// row by row, placed in data with what follows from them: X', the
// projection (X'X)^-1 X' and the residual degrees of freedom.
void place_design(hrm::Storage& storage, MixedData& data, int drow, int dcol, const std::vector<double>& design,
                  const std::vector<double>& xtx_inv, const std::vector<double>& xtx_inv_chol);

// What every form of the data ends with: the raters' tables and rated rows
// built from the ratings, and the warning of unused top categories.
void finish_mixed_data(const RunSize& size, MixedData& data, hrm::Storage& storage);

// Largest deviations that show whether the derived design files belong to
// the design: |X'X (X'X)^-1 - I| and |C C' - (X'X)^-1| relative to the
// largest entry of (X'X)^-1, each the largest over all entries.
struct DesignFit {
    double inverse_error = 0.0;
    double factor_error = 0.0;
};
DesignFit design_fit(const MixedData& data);

// Warns on standard error (the run goes on) when either deviation of
// design_fit exceeds a loose tolerance.
void warn_if_design_inconsistent(const MixedData& data);

}  // namespace mixed
