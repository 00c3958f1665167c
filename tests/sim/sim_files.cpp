/*
 * Turns the text files a simulator run leaves behind into vectors of numbers, and starts that
 * program for the tests. Both readers split on whitespace, so line structure is lost to the
 * caller. A token with characters left over after the number records a test failure and ends the
 * read, and the values before it are still returned.
 */
#include "sim_files.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

std::vector<long long> read_ints(const std::filesystem::path& p) {
    std::istringstream in(read_file(p));
    std::vector<long long> v;
    std::string tok;
    while (in >> tok) {
        char* end = nullptr;
        const long long x = std::strtoll(tok.c_str(), &end, 10);
        if (*end != '\0') {
            ADD_FAILURE() << p << ": \"" << tok << "\" is not an integer";
            break;
        }
        v.push_back(x);
    }
    return v;
}

std::vector<double> read_reals(const std::filesystem::path& p) {
    std::istringstream in(read_file(p));
    std::vector<double> v;
    std::string tok;
    while (in >> tok) {
        char* end = nullptr;
        const double x = std::strtod(tok.c_str(), &end);
        if (*end != '\0') {
            ADD_FAILURE() << p << ": \"" << tok << "\" is not a number";
            break;
        }
        v.push_back(x);
    }
    return v;
}

RunResult run_sim(const std::filesystem::path& dir, const std::vector<std::string>& args) {
    std::vector<std::string> argv{GRADEX_SIM_BIN};
    argv.insert(argv.end(), args.begin(), args.end());
    return run_program(dir, argv);
}

double sum_of(const Truth& t, const std::string& name, int lo, int hi) {
    double s = 0.0;
    // A name that is not in the truth sums to 0, just like entries that cancel out.
    const auto it = t.find(name);
    if (it == t.end())
        return s;
    for (const TruthEntry& e : it->second)
        if (!e.index.empty() && e.index[0] >= lo && e.index[0] <= hi)
            s += e.value;
    return s;
}
