// Series of the run report beyond the kept draws: the whole chains, warm-up
// included, at a drawing stride for the traces; and the pairs pictures'
// series (the ridges the samplers move slowly along, and the pairs the
// user names with --pairs).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "draws.hpp"
#include "report_page.hpp"

namespace summary {

using NamedPair = std::pair<std::string, std::string>;

// "X,Y" split at the comma outside brackets (names such as gamma[1,3] hold
// one); false when there is no such comma or a side is empty.
bool split_pair(const std::string& text, NamedPair& pair);

// The first name of pairs that is not a column of chains, or "" when all are.
std::string unknown_pair_name(const std::vector<NamedPair>& pairs, const ChainSet& chains);

// Reads every chain again from its first sweep, every step-th sweep (at most
// about max_points a chain), into whole. False when the chains hold no
// dropped sweeps (the kept draws are the whole chains) or the reading fails.
bool read_whole_chains(const ChainSet& kept, std::size_t max_points, int threads, ChainSet& whole, long& step);

// The pairs pictures' series: the estimator's ridge (gradex: pop_mean
// against each mode_shift; gradex-mc: the mean rater shift against the mean
// location of the rated items, those with more than one step), then the
// named pairs. level holds the computed series; the spans point into it and
// into chains.
void pair_series(const ChainSet& chains, const std::vector<NamedPair>& named, std::vector<std::vector<double>>& level,
                 std::vector<report::ReportPair>& pairs);

}  // namespace summary
