#include "adapt.hpp"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cli.hpp"
#include "printable.hpp"

namespace hrm {

int add_scale(ScaleTable& t, const std::string& name, double start) {
    t.names.push_back(name);
    t.scale.push_back(start);
    return static_cast<int>(t.scale.size()) - 1;
}

double adapt_gain(int it) { return std::pow(static_cast<double>(it) + 1.0, -0.6); }

bool adapt_scale(double& scale, double rate, int it, const AdaptPlan& plan) {
    if (it >= plan.sweeps)
        return false;
    scale = scale * std::exp(adapt_gain(it) * (rate - plan.target));
    return true;
}

InputCheck check_adapt_sweeps(long w, long nsim) {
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
    errno = 0;
    v = std::strtod(s, &end);
    return end != s && *end == '\0' && errno != ERANGE && std::isfinite(v) && v > 0.0;
}

}  // namespace

namespace {

bool separates(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

// The blank-separated words of a line, at most three (a third is an error).
std::vector<std::string> words_of(const std::string& line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (words.size() < 3) {
        while (i < line.size() && separates(static_cast<unsigned char>(line[i])))
            ++i;
        if (i == line.size())
            break;
        const std::size_t start = i;
        while (i < line.size() && !separates(static_cast<unsigned char>(line[i])))
            ++i;
        words.push_back(line.substr(start, i - start));
    }
    return words;
}

// The next line of f, without its newline, into line: false at the end of
// the file. A line longer than kMaxScalesLine stops being read at its
// first character too many (too_long set), so no line costs more memory.
bool next_line(std::FILE* f, std::string& line, bool& too_long) {
    line.clear();
    too_long = false;
    int c = 0;
    while ((c = std::getc(f)) != EOF && c != '\n') {
        if (line.size() == kMaxScalesLine) {
            too_long = true;
            return true;
        }
        line.push_back(static_cast<char>(c));
    }
    return c == '\n' || !line.empty();
}

}  // namespace

InputCheck read_scales(const std::string& path, ScaleTable& t) {
    const std::string shown = printable(path);
    std::FILE* f = std::fopen(path.c_str(), "r");
    if (f == nullptr)
        return {kExitInputOpen, shown + ": cannot be read: " + std::strerror(errno)};
    std::vector<double> read;
    const std::size_t n = t.names.size();
    std::string line;
    line.reserve(kMaxScalesLine);
    bool too_long = false;
    long lineno = 0;
    InputCheck check;
    // One line past the data's last parameter at most: the file is read no
    // further than (parameters + 1) lines of kMaxScalesLine characters.
    while (check.status == 0 && next_line(f, line, too_long)) {
        ++lineno;
        const std::string at = shown + ": line " + std::to_string(lineno) + ": ";
        const std::vector<std::string> words = words_of(line);
        if (too_long) {
            check = {kExitInputData, at + "longer than " + std::to_string(kMaxScalesLine) +
                                         " characters (expected a parameter name and its scale)"};
        } else if (words.size() != 2) {
            check = {kExitInputData, at + "expected a parameter name and its scale"};
        } else if (read.size() == n) {
            check = {kExitInputData, at + "more scales than the data's " + std::to_string(n) + " parameters"};
        } else if (words[0] != t.names[read.size()]) {
            check = {kExitInputData, at + "expected the scale of " + t.names[read.size()] + ", found " +
                                         printable(words[0]) + " (the file was written for other data)"};
        } else if (double v = 0.0; !parse_scale(words[1], v)) {
            check = {kExitInputData,
                     at + "scale of " + words[0] + ": \"" + printable(words[1]) + "\" is not a finite number above 0"};
        } else {
            read.push_back(v);
        }
    }
    if (check.status == 0 && std::ferror(f))
        check = {kExitInputOpen, shown + ": read failed: " + std::strerror(errno)};
    std::fclose(f);
    if (check.status == 0 && read.size() < n)
        check = {kExitInputData, shown + ": ended after " + std::to_string(read.size()) + " of the data's " +
                                     std::to_string(n) + " scales (next: " + t.names[read.size()] + ")"};
    if (check.status == 0)
        t.scale = read;
    return check;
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
    for (std::size_t i = 0; i < t.scale.size(); ++i)
        ok = std::fprintf(f, "%s %.17g\n", t.names[i].c_str(), t.scale[i]) > 0 && ok;
    ok = std::fflush(f) == 0 && ok;
    return std::fclose(f) == 0 && ok;
}

}  // namespace hrm
