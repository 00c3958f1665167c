// The folder a run writes into: a fixed name by default, or --out DIR,
// which is made when missing (but not its parents: a mistyped path should
// fail, not grow a tree).
#pragma once

#include <string>

namespace hrm {

// Refuses (status 2) a DIR that exists and is not a folder, or whose parent
// is missing or not a folder. Creates nothing.
void check_output_folder(const char* program, const std::string& dir);
// Creates DIR when missing; refuses (status 5) when that fails.
void make_output_folder(const char* program, const std::string& dir);
// dir/name.
std::string output_path(const std::string& dir, const char* name);

}  // namespace hrm
