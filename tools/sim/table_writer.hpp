// gradex-sim --table: the set's ratings also as a table with names
// (ratings.csv), its items' category counts (items.csv) and the estimator
// command that reads them (table_command.txt). The table has a row for every
// examinee, item and rater in the data file's order (NA where no score was
// given), so that it numbers everything as the data file and truth.txt do.
#pragma once

#include <vector>

#include "options.hpp"

// scores: (e, q, k) at (e * nquest + q) * nrater + k, the item's category
// count when missing; pair_mode: (q, k) at q * nrater + k, or empty for a
// set without modes.
void write_table_form(const SimOptions& o, int nresp, int nquest, int nrater, const std::vector<int>& scores,
                      const std::vector<int>& pair_mode);
