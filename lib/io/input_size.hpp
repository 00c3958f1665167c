// Whether an input file is large enough to hold what the command line says
// it holds, judged from its size alone, before anything is read or sized
// from the counts.
#pragma once

#include <string>

namespace hrm {

// False when path is a regular file too small to hold `count` numbers
// (each takes at least one character and all but the last a separator:
// 2 * count - 1 bytes). True otherwise, and for anything that is not a
// regular file (a pipe, a device), whose size says nothing.
bool file_may_hold(const std::string& path, double count);

}  // namespace hrm
