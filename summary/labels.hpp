// The names of a run from a table (its labels.json): the examinee beside
// theta[i], the item beside beta[q] and gamma[q,s], the rater beside phi[k]
// and psi[k] (a mode is its code, which its index already is).
#pragma once

#include <string>
#include <vector>

#include "table.hpp"

namespace summary {

// Sets every row's label from dir/labels.json when the folder has one
// (else leaves every label empty) and returns true. False (message set)
// when labels.json cannot be read, is not the labels of such a run, or
// names fewer examinees or raters than the table's rows index (items
// beyond its names, gradex-mc's multiple-choice items of s1MCQRX.txt, go
// without a label).
bool attach_labels(const std::string& dir, SummaryTable& table, std::string& message);

// The examinees' names of dir/labels.json in index order, or none when the
// folder has no labels.json. False (message set) as for attach_labels.
bool examinee_names(const std::string& dir, std::vector<std::string>& names, std::string& message);

}  // namespace summary
