// The plain-text and CSV forms of a summary: the header that says what was
// kept, the table on standard output, the same table as CSV at full
// precision, and every kept draw as one CSV.
#pragma once

#include <string>

#include "draws.hpp"
#include "table.hpp"
#include "text_io.hpp"

namespace summary {

// "4 chains of gradex, 1000 sweeps each; ..." : what was read and kept.
std::string header_line(const ChainSet& chains, bool default_burn);

// The table with aligned columns, NA where a measure is not defined.
void print_table(hrm::OutFile& out, const SummaryTable& table);

// variable,mean,...,mcse_mean, one row per parameter; numbers in their
// shortest form that reads back to the same double, NA where undefined.
void write_table_csv(hrm::OutFile& out, const SummaryTable& table);

// .chain,.iteration,.draw, then one column per parameter; one row per kept
// draw, chain after chain. .iteration counts the kept draws of a chain from
// 1, .draw all kept draws from 1.
void write_draws_csv(hrm::OutFile& out, const ChainSet& chains);

// A double in its shortest round-trip form ("NA" for not a number).
std::string shortest(double v);

}  // namespace summary
