/*
 * Turns truth files and draw files into numbers that tests can compare. read_truth groups the
 * entries by name and truth_by_key flattens that result to one value per text key, while
 * column_means works on draw text by itself. Short lines and bad values are recorded as test
 * failures without stopping the reading.
 */
#include "truth_files.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "process.hpp"

Truth read_truth(const std::filesystem::path& p) {
    Truth t;
    for (const std::string& line : split_lines(read_file(p))) {
        if (line.empty() || line[0] == '#')
            continue;
        // "phi 3 0.5" gives the name phi, index {3} and value 0.5; with just two fields the index
        // stays empty.
        std::vector<std::string> f = split_on(line, ' ');
        if (f.size() < 2) {
            ADD_FAILURE() << p << ": short line \"" << line << "\"";
            continue;
        }
        TruthEntry e;
        for (std::size_t i = 1; i + 1 < f.size(); ++i)
            e.index.push_back(std::stoi(f[i]));
        char* end = nullptr;
        e.value = std::strtod(f.back().c_str(), &end);
        // An empty field needs its own test, since strtod stops at its terminating null just as
        // after a good number. "0.5x" leaves end at the x.
        if (f.back().empty() || *end != '\0')
            ADD_FAILURE() << p << ": value is not a number in \"" << line << "\"";
        t[f[0]].push_back(e);
    }
    return t;
}

std::map<std::string, double> truth_by_key(const Truth& t) {
    std::map<std::string, double> keyed;
    for (const auto& [name, entries] : t)
        for (const TruthEntry& e : entries) {
            std::string key = name;
            for (int i : e.index) {
                key += ' ';
                key += std::to_string(i);
            }
            // If a key occurs twice, the later entry wins.
            keyed[key] = e.value;
        }
    return keyed;
}

std::vector<double> column_means(const std::string& text, std::size_t from, std::vector<double>* sds) {
    const std::vector<std::string> lines = split_lines(text);
    std::vector<double> sum, sum2;
    std::size_t n = 0;
    // n counts lines, not the numbers in a column, so the rows must all have the same width.
    for (std::size_t i = from; i < lines.size(); ++i, ++n) {
        std::istringstream in(lines[i]);
        double v;
        for (std::size_t c = 0; in >> v; ++c) {
            if (sum.size() <= c) {
                sum.push_back(0.0);
                sum2.push_back(0.0);
            }
            sum[c] += v;
            sum2[c] += v * v;
        }
    }
    for (std::size_t c = 0; c < sum.size(); ++c) {
        sum[c] /= static_cast<double>(n);
        // n / (n - 1) turns the mean squared deviation into the sample variance, so at least two
        // lines are needed. For 1 and 3: 5 - 2 * 2 = 1, times 2 / 1 is 2, and the result is about
        // 1.414.
        if (sds != nullptr)
            sds->push_back(std::sqrt((sum2[c] / static_cast<double>(n) - sum[c] * sum[c]) * n / (n - 1.0)));
    }
    return sum;
}
