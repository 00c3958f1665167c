// The run report of gradex-summary: the page's records made from the
// summary's own (the chain set, the table, the warnings, the pooled scores),
// so that the page shows the very numbers of the table.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "draws.hpp"
#include "scores.hpp"
#include "table.hpp"
#include "text_io.hpp"

namespace summary {

// True when every chain's folder has a scores.out, so that the page can
// show the examinees.
bool chains_have_scores(const std::vector<std::string>& dirs);

// Writes the whole page to out. The warnings are the lines printed after the
// table; scores may be null; threads parameters are drawn at once; pairs
// are the parameters drawn against each other besides the estimator's ridge.
void write_report(hrm::OutFile& out, const ChainSet& chains, const SummaryTable& table,
                  const std::vector<std::string>& warnings, const ScoreTable* scores, int threads,
                  const std::vector<std::pair<std::string, std::string>>& pairs = {});

}  // namespace summary
