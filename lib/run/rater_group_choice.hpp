// --groups one|FILE: the rater groups chosen by the user in place of the
// estimator's fixed two. Each group keeps the sum of its raters' shifts (0)
// and the product of their spreads (1), so a rater's shift and spread are
// relative to its group's mean rater.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "rating_table.hpp"

namespace hrm {

// The groups as the last rater of every group but the last (RaterGroups'
// cut points): "one" is one group of all raters (no cut). FILE is a rater
// table with the columns rater and group (others are left to other uses);
// its groups make the table's raters consecutive: the raters are numbered
// anew, group after group in the order the rater table first names the
// groups, and within a group in their order of first appearance in the
// ratings. A rater of the ratings missing from FILE, a rater listed twice,
// or an empty group name is refused with status 4; FILE without a table
// (table == nullptr) with status 2.
std::vector<int> choose_rater_groups(const char* program, const std::string& spec, RatingTable* table);

// The run-summary line of the groups: "rater groups: 1 of all 9 raters" or
// "rater groups: 2 (raters 0-3, 4-8)".
std::string groups_line(const std::vector<int>& lasts, int nrater);

}  // namespace hrm
