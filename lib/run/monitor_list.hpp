// --monitor all|LIST: the examinees whose proficiency draws theta.out holds,
// in place of the estimator's fixed five, and monitored.out, which names
// them for the summary.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "rating_table.hpp"

namespace hrm {

// The examinees --monitor chooses, in the order given: "all" is every
// examinee in index order; a LIST is comma-separated names of the table's
// examinees (when names is given) or indices 0..nresp-1, each at most
// once. No --monitor: an empty list (the fixed five). A name or index that
// is no examinee, or one given twice, is refused with status 2.
std::vector<int> resolve_monitor(const char* program, const std::optional<std::string>& spec, int nresp,
                                 const NameIndex* names);

// monitored.out: the indices of theta.out's examinees, in their order on
// its lines, blank-separated on one line. Written with --monitor only.
inline constexpr const char* kMonitoredFile = "monitored.out";
void write_monitored_file(const char* program, const std::string& folder, const std::vector<int>& monitored);

}  // namespace hrm
