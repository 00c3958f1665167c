// Both estimators' cores linked into one binary, as a program that runs or
// reads both needs them: each keeps its own names in its own namespace.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mixed/command_line.hpp"
#include "ratermode/command_line.hpp"

namespace {

std::vector<char*> argv_of(std::vector<std::string>& words) {
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    return argv;
}

}  // namespace

TEST(BothCores, EachEstimatorReadsItsOwnCommandLine) {
    std::vector<std::string> rm{"gradex", "data.txt", "450", "2", "4", "5", "10", "2", "6"};
    std::vector<char*> rm_argv = argv_of(rm);
    const ratermode::RunSize a = ratermode::parse_command_line(static_cast<int>(rm.size()), rm_argv.data());
    EXPECT_EQ(a.nresp, 450);
    EXPECT_EQ(a.nmode, 2);
    EXPECT_EQ(a.maxncat, 5);

    std::vector<std::string> mc{"gradex-mc", "cr.txt", "6", "2", "3", "4", "3", "2", "3", "2", "12"};
    std::vector<char*> mc_argv = argv_of(mc);
    const mixed::RunSize b = mixed::parse_command_line(static_cast<int>(mc.size()), mc_argv.data());
    EXPECT_EQ(b.nresp, 6);
    EXPECT_EQ(b.nitem, 4);
    EXPECT_EQ(b.drow, 3);
    EXPECT_EQ(b.maxncat, 4);
}
