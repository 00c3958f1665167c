// Reading what gradex-sim writes, for the tests: integer and real files
// (truth files are read by the shared truth_files.hpp), and running the
// program in a scratch folder.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "process.hpp"
#include "truth_files.hpp"

// Every whitespace-separated token of a file, as integers or reals; a token
// that is not a whole number fails the current test.
std::vector<long long> read_ints(const std::filesystem::path& p);
std::vector<double> read_reals(const std::filesystem::path& p);

// Runs gradex-sim with the arguments in dir.
RunResult run_sim(const std::filesystem::path& dir, const std::vector<std::string>& args);

// The sum over entries of the given name whose first index lies in lo..hi.
double sum_of(const Truth& t, const std::string& name, int lo, int hi);
