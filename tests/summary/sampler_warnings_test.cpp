#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "sampler_warnings.hpp"

using namespace summary;

namespace {

struct Iteration {
    int depth;
    int divergent;
    double energy;
};

// A folder with a run.json of the given sampler and a nuts.out of these lines.
std::string folder(const std::string& name, const std::vector<Iteration>& lines, bool nuts_run = true) {
    const std::string dir = ::testing::TempDir() + "sampler_warnings_" + name;
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/run.json") << "{\n  \"program\": \"gradex\",\n"
                                     << (nuts_run ? "  \"sampler\": \"nuts\",\n" : "") << "  \"divergences\": 0\n}\n";
    std::ofstream out(dir + "/nuts.out");
    for (const Iteration& it : lines)
        out << 0.25 << " " << it.depth << " " << (1 << it.depth) - 1 << " " << it.divergent << " " << it.energy
            << " 0.8\n";
    return dir;
}

ChainSet chains_of(std::vector<std::string> dirs, long nsweep, long burn) {
    ChainSet c;
    c.dirs = std::move(dirs);
    c.nchain = static_cast<int>(c.dirs.size());
    c.nsweep = nsweep;
    c.burn = burn;
    return c;
}

bool has(const std::vector<std::string>& w, const std::string& part) {
    for (const std::string& s : w)
        if (s.find(part) != std::string::npos)
            return true;
    return false;
}

}  // namespace

// E-BFMI of energies whose steps are large against their spread (white
// noise: about 2) and of a slow random walk (far below 0.3).
TEST(SamplerWarnings, EbfmiOfFastAndSlowEnergies) {
    std::vector<Iteration> fast, slow;
    double walk = 0.0;
    for (int i = 0; i < 400; ++i) {
        fast.push_back({3, 0, std::sin(1.7 * i * i)});
        walk += std::sin(0.37 * i) > 0 ? 0.1 : -0.1;
        slow.push_back({3, 0, walk + 0.01 * i});
    }
    SamplerStats s;
    std::string why;
    ASSERT_TRUE(read_sampler_stats(folder("fast", fast), 0, 400, s, why)) << why;
    EXPECT_GT(s.ebfmi, 1.5);
    ASSERT_TRUE(read_sampler_stats(folder("slow", slow), 0, 400, s, why)) << why;
    EXPECT_LT(s.ebfmi, 0.1);
    const std::vector<std::string> w = sampler_warnings(chains_of({folder("fast", fast), folder("slow", slow)}, 400, 0));
    EXPECT_TRUE(has(w, "sampler_warnings_slow: E-BFMI"));
    EXPECT_FALSE(has(w, "sampler_warnings_fast: E-BFMI"));
}

// Divergences and full-depth trees are counted after the burn-in only, and
// summed over the chains with each chain's count named.
TEST(SamplerWarnings, DivergencesAndDepthAfterTheBurnIn) {
    std::vector<Iteration> a, b;
    for (int i = 0; i < 100; ++i) {
        a.push_back({i < 50 ? 10 : 3, i < 50 || i == 70 ? 1 : 0, std::sin(1.7 * i * i)});
        b.push_back({i == 60 ? 10 : 3, i == 80 || i == 90 ? 1 : 0, std::sin(1.3 * i * i)});
    }
    const ChainSet c = chains_of({folder("a", a), folder("b", b)}, 100, 50);
    const std::vector<std::string> w = sampler_warnings(c);
    ASSERT_EQ(w.size(), 2u) << (w.empty() ? "" : w[0]);
    EXPECT_NE(w[0].find("warning: 3 of 100 iterations after the burn-in were divergent transitions"), std::string::npos)
        << w[0];
    EXPECT_NE(w[0].find("sampler_warnings_a 1, "), std::string::npos) << w[0];
    EXPECT_NE(w[1].find("warning: 1 of 100 iterations after the burn-in stopped at the largest tree depth 10"),
              std::string::npos)
        << w[1];
}

// Folders of other samplers are not read, even with a nuts.out in them; a
// malformed or short nuts.out is one warning naming file and line.
TEST(SamplerWarnings, OtherSamplersAndBadFiles) {
    std::vector<Iteration> lines(20, {10, 1, 0.0});
    EXPECT_TRUE(sampler_warnings(chains_of({folder("other", lines, false)}, 20, 0)).empty());
    const std::vector<std::string> short_file = sampler_warnings(chains_of({folder("short", lines)}, 30, 0));
    ASSERT_EQ(short_file.size(), 1u);
    EXPECT_NE(short_file[0].find("nuts.out: 20 lines, expected one for each of the 30 sweeps read"), std::string::npos)
        << short_file[0];
    const std::string bad = folder("bad", lines);
    std::ofstream(bad + "/nuts.out", std::ios::app) << "0.25 3 7 2 1.0 0.8\n";
    const std::vector<std::string> w = sampler_warnings(chains_of({bad}, 21, 0));
    ASSERT_EQ(w.size(), 1u);
    EXPECT_NE(w[0].find("nuts.out: line 21: expected step size"), std::string::npos) << w[0];
}

// A line is six whole numbers and nothing more: a word that only starts as
// a number, a missing or extra field, a negative count or a line of a
// megabyte is refused at its line, not read into other columns; a CRLF
// line is the sampler's line.
TEST(SamplerWarnings, MalformedLinesAreRefusedAtTheirLine) {
    const std::vector<std::string> bad = {"0.25 3 7 1.5 1500 0.8", "0.25 3 7 0 1.0 0.8 9", "0.25 3 7 0 1.0",
                                          "0.25 -3 7 0 1.0 0.8",   "0.25 3 7 0 nan 0.8",   "0.25 3 7 0 1e999 0.8",
                                          "0.25 3.5 7 0 1.0 0.8",  "0x1p2 3 7 0 1.0 0.8",  std::string(1 << 20, '1')};
    for (const std::string& line : bad) {
        const std::string dir = folder("malformed", std::vector<Iteration>(2, {3, 0, 1.0}));
        std::ofstream(dir + "/nuts.out", std::ios::app) << line << "\n0.25 3 7 0 1.0 0.8\n";
        SamplerStats s;
        std::string why;
        EXPECT_FALSE(read_sampler_stats(dir, 1, 3, s, why)) << line.substr(0, 40);
        EXPECT_NE(why.find("nuts.out: line 3: expected step size"), std::string::npos) << why;
    }
    const std::string dir = folder("crlf", {});
    std::ofstream(dir + "/nuts.out") << "0.25 3 7 0 1.5 0.8\r\n0.25\t10 1023 1 -2.5e+01 1\r\n";
    SamplerStats s;
    std::string why;
    ASSERT_TRUE(read_sampler_stats(dir, 0, 2, s, why)) << why;
    EXPECT_EQ(s.iterations, 2);
    EXPECT_EQ(s.divergent, 1);
    EXPECT_EQ(s.at_max_depth, 1);
}
