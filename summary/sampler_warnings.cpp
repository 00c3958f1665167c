/*
 * Turns each gradient-sampler chain's nuts.out into one-line warnings for the report.
 * sampler_warnings walks the chain folders, skips those whose run.json does not name the sampler,
 * and has read_sampler_stats parse the rest line by line into a SamplerStats. Divergences and
 * depth hits are then summed over the chains, while the energy ratio is judged chain by chain. A
 * nuts.out that cannot be used becomes a warning itself and does not stop the other chains.
 */
#include "sampler_warnings.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "chain.hpp"
#include "line_reader.hpp"

namespace summary {

namespace {

std::string in_dir(const std::string& dir, const char* file) {
    return !dir.empty() && dir.back() == '/' ? dir + file : dir + "/" + file;
}

std::string nuts_path(const std::string& dir) { return in_dir(dir, "nuts.out"); }

// A gradient-sampler run says so in its run.json; a nuts.out left in the
// folder by an earlier run of another sampler is not read.
bool ran_nuts(const std::string& dir) {
    // A run.json that cannot be opened yields no lines, so the chain counts as not run by this
    // sampler and is passed over silently. The match is on exact text, including the single space
    // after the colon.
    std::ifstream in(in_dir(dir, "run.json"));
    std::string line;
    while (std::getline(in, line))
        if (line.find("\"sampler\": \"nuts\"") != std::string::npos)
            return true;
    return false;
}

std::string fixed(double v, int decimals) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

// sum (E_n - E_{n-1})^2 / sum (E_n - mean)^2
double ebfmi(const std::vector<double>& e) {
    // Energies 1, 2, 4 have mean 7/3, so den is 42/9 = 4.67, num is 1 + 4 = 5 and the ratio about
    // 1.07. Too few values, or energies that are all equal (den 0), give NaN.
    if (e.size() < 3)
        return std::nan("");
    double mean = 0.0;
    for (double v : e)
        mean += v;
    mean /= static_cast<double>(e.size());
    double num = 0.0, den = 0.0;
    for (std::size_t i = 0; i < e.size(); ++i) {
        den += (e[i] - mean) * (e[i] - mean);
        if (i > 0)
            num += (e[i] - e[i - 1]) * (e[i] - e[i - 1]);
    }
    return den > 0.0 ? num / den : std::nan("");
}

// A line of nuts.out holds six numbers of ten significant digits: a longer
// one is no line of the sampler's, and is refused unheld.
constexpr std::size_t kMaxNutsLine = 4096;

// The next blank-separated word of [p, last), p moved past it.
std::string next_word(const char*& p, const char* last) {
    // At the end of the line the result is an empty word, which real_word and count_word refuse
    // and which parse_line uses to see that nothing follows the sixth field.
    while (p < last && (*p == ' ' || *p == '\t' || *p == '\r'))
        ++p;
    const char* first = p;
    while (p < last && *p != ' ' && *p != '\t' && *p != '\r')
        ++p;
    return std::string(first, p);
}

// A finite decimal number, the whole word.
bool real_word(const std::string& w, double& v) {
    // strtod alone would also take "nan", "inf" and hexadecimal, so the characters are limited
    // first. An overflow such as 1e999 passes this test and is refused by isfinite below.
    if (w.empty() || w.find_first_not_of("0123456789+-.eE") != std::string::npos)
        return false;
    char* end = nullptr;
    v = std::strtod(w.c_str(), &end);
    return end == w.c_str() + w.size() && std::isfinite(v);
}

// An integer 0 .. 2^31 - 1 of plain digits, the whole word.
bool count_word(const std::string& w, int& v) {
    // The digit test shuts out signs and the length test bounds what strtol is given. v is
    // assigned before the range is checked, so it means something only when the result is true.
    if (w.empty() || w.size() > 10 || w.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const long n = std::strtol(w.c_str(), nullptr, 10);
    v = static_cast<int>(n);
    return n <= 2147483647L;
}

// The six fields of a line, each a whole word, and nothing after them.
bool parse_line(const char* p, const char* last, double& step, int& depth, int& steps, int& divergent,
                double& energy, double& accept) {
    // Each next_word moves p on, so the fields must be read in this order; && guarantees it and
    // stops at the first bad one.
    return real_word(next_word(p, last), step) && count_word(next_word(p, last), depth) &&
           count_word(next_word(p, last), steps) && count_word(next_word(p, last), divergent) && divergent <= 1 &&
           real_word(next_word(p, last), energy) && real_word(next_word(p, last), accept) &&
           next_word(p, last).empty();
}

}  // namespace

bool read_sampler_stats(const std::string& dir, long burn, long count, SamplerStats& out, std::string& why) {
    const std::string path = nuts_path(dir);
    out = SamplerStats{};
    out.dir = dir;
    std::vector<double> energies;
    const int max_depth = hrm::NutsSettings{}.max_depth;
    LineReader in;  // closed by its destructor
    const bool opened = open_reader(in, path, kMaxNutsLine);
    // Exactly burn + count lines are read, and lines beyond them are ignored. Burn-in lines are
    // parsed too, so a malformed one among them also refuses the file.
    for (long n = 0; n < burn + count; ++n) {
        const char* first = nullptr;
        const char* last = nullptr;
        // A file that did not open is treated as one that ends at once, so the message then
        // reports 0 lines.
        const Line got = opened ? next_line(in, first, last) : Line::end;
        if (got == Line::end) {
            why = path + ": " + std::to_string(n) + " lines, expected one for each of the " +
                  std::to_string(burn + count) + " sweeps read";
            return false;
        }
        double step = 0.0, energy = 0.0, accept = 0.0;
        int depth = 0, steps = 0, divergent = 0;
        if (got == Line::too_long || !parse_line(first, last, step, depth, steps, divergent, energy, accept)) {
            why = path + ": line " + std::to_string(n + 1) +
                  ": expected step size, tree depth, leapfrog steps, divergent (0 or 1), energy and acceptance";
            return false;
        }
        if (n < burn)
            continue;
        ++out.iterations;
        out.divergent += divergent;
        out.at_max_depth += depth >= max_depth ? 1 : 0;
        energies.push_back(energy);
    }
    out.ebfmi = ebfmi(energies);
    return true;
}

std::vector<std::string> sampler_warnings(const ChainSet& chains) {
    std::vector<std::string> warnings;
    std::vector<SamplerStats> stats;
    for (const std::string& dir : chains.dirs) {
        if (!ran_nuts(dir))
            continue;
        SamplerStats s;
        std::string why;
        if (!read_sampler_stats(dir, chains.burn, chains.nsweep - chains.burn, s, why)) {
            // The chain is left out of stats, so its iterations do not enter the totals below
            // either.
            warnings.push_back("warning: " + why + "; its sampler diagnostics are not checked");
            continue;
        }
        stats.push_back(s);
    }
    long iterations = 0, divergent = 0, at_max = 0;
    std::string by_chain;
    for (const SamplerStats& s : stats) {
        iterations += s.iterations;
        divergent += s.divergent;
        at_max += s.at_max_depth;
        if (s.divergent > 0)
            by_chain += (by_chain.empty() ? "" : ", ") + s.dir + " " + std::to_string(s.divergent);
    }
    // The total covers only the chains whose nuts.out was read: with two chains of 1000
    // iterations, 3 and 2 divergences read "5 of 2000", followed by the count of each folder.
    const std::string after = " of " + std::to_string(iterations) + " iterations after the burn-in";
    if (divergent > 0)
        warnings.push_back("warning: " + std::to_string(divergent) + after + " were divergent transitions (" +
                           by_chain + "): the sampler missed part of the posterior and the draws may be biased");
    if (at_max > 0)
        warnings.push_back("warning: " + std::to_string(at_max) + after + " stopped at the largest tree depth " +
                           std::to_string(hrm::NutsSettings{}.max_depth) +
                           ": the trajectories were cut short and the chains explore slowly");
    // A NaN ratio compares false here, so a chain with too few iterations to judge gets no
    // warning.
    for (const SamplerStats& s : stats)
        if (s.ebfmi < kLowEbfmi)
            warnings.push_back("warning: " + s.dir + ": E-BFMI " + fixed(s.ebfmi, 3) + " is below " +
                               fixed(kLowEbfmi, 1) +
                               ": the momentum draws explore the energies poorly (heavy tails or a poor metric)");
    return warnings;
}

}  // namespace summary
