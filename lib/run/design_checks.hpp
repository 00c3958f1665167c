// Checks of a table's rating design before the first sweep: data that read
// without error but leave parameters to their priors, or not identified
// against the rest. Each finding is one warning line naming the ids.
#pragma once

#include <string>
#include <vector>

#include "rating_table.hpp"

namespace hrm {

// Raters with fewer ratings than this are named as resting on their prior.
inline constexpr int kFewRatings = 5;

// The warnings, in this order: examinees with no rating, raters with no
// rating, raters with fewer than kFewRatings, and every set of raters
// (with the examinees they rated) that shares no examinee with the others.
std::vector<std::string> design_warnings(const RatingTable& table);

// Writes each of design_warnings(table) as "program: warning: PATH: ...".
void warn_design(const char* program, const RatingTable& table);

}  // namespace hrm
