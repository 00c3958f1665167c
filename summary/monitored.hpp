// The examinees of a chain's theta.out: the estimator's fixed five, or
// those a run with --monitor chose, listed in its monitored.out.
#pragma once

#include <string>
#include <vector>

#include "draws.hpp"

namespace summary {

// The fixed five of each estimator, in their order on theta.out's lines.
const std::vector<int>& fixed_monitored(Estimator e);

// The examinees theta.out holds, in order: the indices of dir/monitored.out
// when it is there, else the fixed five. False (message set) when
// monitored.out cannot be read or is not one line of distinct indices 0 or
// more.
bool read_monitored(const std::string& dir, Estimator e, std::vector<int>& monitored, bool& listed,
                    std::string& message);

}  // namespace summary
