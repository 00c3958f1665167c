/*
 * Sets up, tunes, checks and stores a run's proposal scales. starting_scales gives the table,
 * either as passed in or filled by read_scales; adapt_scale then changes single scales during the
 * first plan.sweeps sweeps; put_scales and write_scales write the lines that read_scales accepts.
 * Names and scales are parallel vectors, and their index order is also the line order of the file,
 * so entries must be added in the same order in each run that shares a file.
 */
#include "adapt.hpp"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "cli.hpp"

namespace hrm {

int add_scale(ScaleTable& t, const std::string& name, double start) {
    t.names.push_back(name);
    t.scale.push_back(start);
    return static_cast<int>(t.scale.size()) - 1;
}

// Adding 1 makes sweep 0 well defined with gain 1; by sweep 31 the gain is 32^-0.6 = 0.125.
double adapt_gain(int it) { return std::pow(static_cast<double>(it) + 1.0, -0.6); }

bool adapt_scale(double& scale, double rate, int it, const AdaptPlan& plan) {
    if (it >= plan.sweeps)
        return false;
    // Multiplying by an exponential keeps a positive scale positive. In sweep 0 with target 0.44,
    // an accepted move (rate 1) multiplies the scale by exp(0.56), about 1.75, and a rejected one
    // by exp(-0.44), about 0.64.
    scale = scale * std::exp(adapt_gain(it) * (rate - plan.target));
    return true;
}

InputCheck check_adapt_sweeps(long w, long nsim) {
    // W = nsim - 1 is the largest value that passes and leaves one sweep to keep.
    if (w < 0 || w >= nsim)
        return {kExitBadArgument, "--adapt W: " + std::to_string(w) + " is not below the sweeps (" +
                                      std::to_string(nsim) + "), so no sweep would be kept"};
    return {};
}

namespace {

// A scale as written: a finite real above 0, nothing else on the token.
bool parse_scale(const std::string& text, double& v) {
    const char* s = text.c_str();
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so an old ERANGE would
    // otherwise refuse a good number.
    errno = 0;
    v = std::strtod(s, &end);
    return end != s && *end == '\0' && errno != ERANGE && std::isfinite(v) && v > 0.0;
}

}  // namespace

InputCheck read_scales(const std::string& path, ScaleTable& t) {
    std::ifstream in(path);
    if (!in)
        return {kExitInputOpen, path + ": cannot be read: " + std::strerror(errno)};
    // Scales gather here and reach t only after the last check, so a refused file leaves the table
    // untouched.
    std::vector<double> read;
    const std::size_t n = t.names.size();
    std::string line;
    long lineno = 0;
    while (std::getline(in, line)) {
        ++lineno;
        const std::string at = path + ": line " + std::to_string(lineno) + ": ";
        std::istringstream words(line);
        std::string name, value, extra;
        if (!(words >> name >> value) || (words >> extra))
            return {kExitInputData, at + "expected a parameter name and its scale"};
        // This test must come before names is indexed below, since read.size() is the position of
        // the expected name.
        if (read.size() == n)
            return {kExitInputData, at + "more scales than the data's " + std::to_string(n) + " parameters"};
        const std::string& want = t.names[read.size()];
        if (name != want)
            return {kExitInputData, at + "expected the scale of " + want + ", found " + name +
                                        " (the file was written for other data)"};
        double v = 0.0;
        if (!parse_scale(value, v))
            return {kExitInputData, at + "scale of " + name + ": \"" + value + "\" is not a finite number above 0"};
        read.push_back(v);
    }
    // getline ends the loop both at end of file and on a read error; only bad() tells them apart,
    // and it goes first so that an error is not reported as a short file.
    if (in.bad())
        return {kExitInputOpen, path + ": read failed: " + std::strerror(errno)};
    if (read.size() < n)
        return {kExitInputData, path + ": ended after " + std::to_string(read.size()) + " of the data's " +
                                    std::to_string(n) + " scales (next: " + t.names[read.size()] + ")"};
    t.scale = read;
    return {};
}

void put_scales(OutFile& out, const ScaleTable& t) {
    for (std::size_t i = 0; i < t.scale.size(); ++i) {
        put_all(out, t.names[i], " ");
        put(out, t.scale[i], 17);
        end_line(out);
    }
}

void put_adaptation_line(OutFile& out, int adapt_sweeps, const std::optional<std::string>& file) {
    put(out, "Fast-mixing mode: ");
    if (adapt_sweeps > 0)
        put_all(out, "sweeps before ", adapt_sweeps, " are adaptation (proposal scales tuned, then frozen)");
    else
        put(out, "no adaptation sweeps");
    if (file)
        put_all(out, "; scales from ", *file);
    put_line(out, "; scales written to scales.out");
}

// The table is taken by value, so read_scales fills a local copy and the caller's own stays as it
// was.
ScaleTable starting_scales(const char* program, const std::optional<std::string>& file, ScaleTable names) {
    if (file) {
        const InputCheck c = read_scales(*file, names);
        if (c.status != 0)
            fail(program, c.status, c.message);
    }
    return names;
}

bool write_scales(const std::string& path, const ScaleTable& t) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (f == nullptr)
        return false;
    bool ok = true;
    // The call stands before "&& ok" so that short-circuiting cannot skip it: later lines, the
    // flush and the close still run after a failure, and ok stays false.
    for (std::size_t i = 0; i < t.scale.size(); ++i)
        ok = std::fprintf(f, "%s %.17g\n", t.names[i].c_str(), t.scale[i]) > 0 && ok;
    ok = std::fflush(f) == 0 && ok;
    return std::fclose(f) == 0 && ok;
}

}  // namespace hrm
