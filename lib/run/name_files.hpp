// The files that name what a run's indices number: labels.json of a run
// from a table, monitored.out of a run with --monitor. Both estimators
// write them into their folder with their draw files.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "rating_table.hpp"

namespace hrm {

struct NamedRun {
    std::vector<int> monitored;        // theta.out's examinees, in order
    std::optional<std::string> table;  // the table read, for run.json
};

// Writes labels.json when table is given (more_items: the estimator's items
// after the table's) and monitored.out when chosen (--monitor) is not
// empty; theta.out then holds chosen, else the estimator's fixed examinees.
NamedRun write_name_files(const char* program, const std::string& folder, const RatingTable* table,
                          const std::vector<std::string>& more_items, const std::vector<int>& chosen,
                          std::span<const int> fixed);

}  // namespace hrm
