// The examinees of a chain's theta.out: the estimator's fixed five, or
// those a run with --monitor chose, listed in its monitored.out.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "draws.hpp"

namespace summary {

// The fixed five of each estimator, in their order on theta.out's lines.
const std::vector<int>& fixed_monitored(Estimator e);

// A larger monitored.out is refused unread: a line of every examinee's
// index, up to ten digits and a blank each, for millions of examinees.
inline constexpr std::size_t kMaxMonitored = std::size_t{256} << 20;

// The examinees theta.out holds, in order: the indices of dir/monitored.out
// when it is there, else the fixed five. Returns 0, else an exit status
// (message set): 3 when monitored.out cannot be read, 4 when it is larger
// than kMaxMonitored or its first line is not distinct indices 0 or more.
int read_monitored(const std::string& dir, Estimator e, std::vector<int>& monitored, bool& listed,
                   std::string& message);

}  // namespace summary
