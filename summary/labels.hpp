// The names of a run from a table (its labels.json): the examinee beside
// theta[i], the item beside beta[q] and gamma[q,s], the rater beside phi[k]
// and psi[k] (a mode is its code, which its index already is).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "table.hpp"

namespace summary {

// A larger labels.json is refused unread: its names are at most 256 bytes
// each, so this holds a million of the longest.
inline constexpr std::size_t kMaxLabelsJson = std::size_t{256} << 20;

// Sets every row's label from dir/labels.json when the folder has one
// (else leaves every label empty) and returns 0. Else an exit status
// (message set): 3 when labels.json cannot be read, 4 when it is not the
// labels of such a run, is larger than kMaxLabelsJson, or names fewer
// examinees or raters than the table's rows index (items beyond its names,
// gradex-mc's multiple-choice items of s1MCQRX.txt, go without a label).
int attach_labels(const std::string& dir, SummaryTable& table, std::string& message);

// The examinees' names of dir/labels.json in index order, or none when the
// folder has no labels.json. 0, or an exit status (message set) as for
// attach_labels.
int examinee_names(const std::string& dir, std::vector<std::string>& names, std::string& message);

}  // namespace summary
