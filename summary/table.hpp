// The summary table: one row of posterior measures per named parameter, in
// the order of the chain set's columns.
#pragma once

#include <string>
#include <vector>

#include "diagnostics.hpp"
#include "draws.hpp"

namespace summary {

struct SummaryRow {
    std::string variable;
    std::string family;
    std::string label;  // the name behind the index, from labels.json (empty without)
    bool derived = false;
    Measures m;
};

struct SummaryTable {
    Probabilities probs;
    std::vector<SummaryRow> rows;
};

// Measures every column of chains; threads parameters at once.
SummaryTable summarise(const ChainSet& chains, Probabilities probs, int threads);

// The names of the two quantile columns as the posterior package names
// them: "q" and 100 p ("q5", "q95", "q2.5").
std::string quantile_name(double p);

// The columns of the table, in order.
std::vector<std::string> column_names(const SummaryTable& table);

// The values of a row in the order of column_names (after the variable).
std::vector<double> row_values(const SummaryRow& row);

}  // namespace summary
