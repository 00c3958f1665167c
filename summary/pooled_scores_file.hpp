// The file of --scores: every examinee's pooled EAP, posterior sd, sweeps
// and (with two or more chains) R-hat, one line each, and for a run from a
// table the examinee's name as a last column.
#pragma once

#include <string>
#include <vector>

#include "output_files.hpp"
#include "scores.hpp"

namespace summary {

// The names of the scores' examinees: labels.json's examinees of dir, none
// without labels.json. 0, or an exit status (message set) when labels.json
// cannot be read or names no examinee of some line (labels of another run).
int score_names(const std::string& dir, const std::vector<ChainScores>& scores, std::vector<std::string>& names,
                std::string& message);

// Writes the header and a line per examinee; with names a column "name",
// each in double quotes with a quote inside doubled (as R's read.table and
// Python's csv read a quoted field), so that a name may hold blanks.
void write_pooled_scores(hrm::OutFile& out, const ScoreTable& scores, const std::vector<std::string>& names);

}  // namespace summary
