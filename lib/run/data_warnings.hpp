// Warnings about data that reads without error but is probably not what
// the user meant: one line each on standard error, and the run goes on.
#pragma once

#include <string>
#include <vector>

#include "text_io.hpp"

namespace hrm {

// "program: warning: message" on standard error.
void warn(const char* program, const std::string& message);

// How many whitespace-separated values the file at path holds (-1 when it
// cannot be read). For messages only: it reads the whole file again.
long count_values(const std::string& path);

// The values the file holds after its present position (after the last
// value the counts need: often NRESP or another count given too small).
long values_left(TokenFile& in);
// Warns when extra values were left after the needed ones.
void warn_values_left(const char* program, const std::string& path, long needed, long extra);

// Warns for each item whose highest category (ncat - 1) no rater used;
// highest[q] is the largest score given on item q (-1 for none).
void warn_unused_top_categories(const char* program, const std::string& path, const std::vector<int>& ncat,
                                const std::vector<int>& highest);

}  // namespace hrm
