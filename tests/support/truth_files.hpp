// Reading what a simulated set's chains are checked against: the truth file
// gradex-sim writes, and the means of an estimator's draw files.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

// truth.txt: "name index... value" per line, '#' lines are comments.
// name -> entries (indices, value), in file order.
struct TruthEntry {
    std::vector<int> index;
    double value = 0.0;
};
using Truth = std::map<std::string, std::vector<TruthEntry>>;
// A line with fewer than two fields, or a value that is not a number,
// fails the current test.
Truth read_truth(const std::filesystem::path& p);

// The same values keyed by the text before the value ("phi 3", "pop_var").
std::map<std::string, double> truth_by_key(const Truth& t);

// Column means of the whitespace-separated numbers of lines [from, end);
// with sds, also each column's sample standard deviation.
std::vector<double> column_means(const std::string& text, std::size_t from, std::vector<double>* sds = nullptr);
