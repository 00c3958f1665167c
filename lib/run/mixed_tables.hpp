// gradex-mc's other tables beside the ratings: the multiple-choice answers
// (examinee, item, response) and the rater covariates (rater, then one
// column per covariate), from which the design matrix and its products are
// built here instead of being read from files.
#pragma once

#include <string>
#include <vector>

#include "rating_table.hpp"

namespace hrm {

// The multiple-choice answers: items numbered by first appearance, and per
// examinee and item 0, 1 or 2 (no answer).
struct AnswerTable {
    NameIndex items;
    std::vector<int> answers;  // (e, j) at e * items.size() + j, over every examinee of the ratings' index
};

// Reads the multiple-choice table at path (columns examinee, item and
// response: 0 or 1, empty or NA for none). Examinees the ratings do not name
// are added to examinees after them, and then have no rating. Faults end the
// run with one line naming the file, line and column (status 4).
AnswerTable read_answer_table(const char* program, const std::string& path, NameIndex& examinees);

// The design matrix X of the raters: a row per rater of raters, in their
// order: an intercept 1, then the covariates in the rater table's column
// order (their names in covariates).
struct RaterDesign {
    std::vector<std::string> covariates;
    int rows = 0, cols = 0;
    std::vector<double> x;  // rows x cols, row-major
};

// Reads the rater table at path (a rater column, and any number of
// covariate columns of numbers). Every rater must have one row; a row for
// a rater the ratings do not name is left out with a warning.
RaterDesign read_rater_design(const char* program, const std::string& path, const NameIndex& raters);

// X'X, its inverse and the lower Cholesky factor C of the inverse (C C' =
// (X'X)^-1), each cols x cols row-major. False when X'X is not positive
// definite (collinear covariates, or no more raters than columns).
struct DesignProducts {
    std::vector<double> xtx, xtx_inv, xtx_inv_chol;
};
bool design_products(const RaterDesign& design, DesignProducts& out);

// The lower Cholesky factor L (L L' = a) of the n x n symmetric matrix a;
// false when a is not positive definite.
bool cholesky(const std::vector<double>& a, int n, std::vector<double>& l);

}  // namespace hrm
