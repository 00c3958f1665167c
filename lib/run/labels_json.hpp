// labels.json: the names behind the indices of a run from a table, so that
// a summary can speak the table's names.
//   {"table": "wine.csv",
//    "examinees": ["A", ...], "items": [...], "raters": [...],
//    "modes": ["none", "1", "2"],                     entry m: mode code m (0: none recorded)
//    "categories": [{"lowest": 1, "count": 5}, ...]}  per item: score = lowest + category
#pragma once

#include <string>
#include <vector>

#include "rating_table.hpp"

namespace hrm {

// The labels of the table as JSON text (two-space indent, ending with a
// newline); more_items (gradex-mc's multiple-choice items) follow the
// table's items, numbered after them as the estimator numbers them.
std::string labels_json(const RatingTable& table, const std::vector<std::string>& more_items = {});

// Writes labels_json(table, more_items) to folder/labels.json; a file that
// cannot be written ends the run with status 6.
void write_labels(const char* program, const std::string& folder, const RatingTable& table,
                  const std::vector<std::string>& more_items = {});

}  // namespace hrm
