/*
 * Turns a chain set or a summary table into text, with two ways of writing numbers. The printed
 * table rounds each column to a fixed format, while both CSV forms go through append_shortest and
 * keep every double exactly. An undefined value reads NA in the table and its CSV, but NaN in the
 * CSV of draws.
 */
#include "report_text.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "printable.hpp"

using namespace hrm;

namespace summary {

namespace {

std::string formatted(double v, const char* format) {
    if (std::isnan(v))
        return "NA";
    char buf[64];
    std::snprintf(buf, sizeof buf, format, v);
    return buf;
}

// A CSV field: quoted when it holds a comma, a quote or a line break (a
// table's name may).
std::string csv_field(const std::string& s) {
    // Most fields pass unchanged; otherwise the field is wrapped in quotes and each inner quote
    // doubled, so 5" nail, long becomes "5"" nail, long".
    if (s.find_first_of(",\"\n\r") == std::string::npos)
        return s;
    std::string q = "\"";
    for (char c : s) {
        if (c == '"')
            q += '"';
        q += c;
    }
    return q + "\"";
}

// Appends v in shortest form without building a string for it.
void append_shortest(std::string& line, double v) {
    if (std::isnan(v)) {
        line += "NaN";
        return;
    }
    if (std::isinf(v)) {
        line += v > 0 ? "Inf" : "-Inf";
        return;
    }
    // The longest shortest-form double takes 24 characters, so 32 always suffice. to_chars writes
    // no terminating zero, hence the append up to r.ptr.
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    line.append(buf, r.ptr);
}

}  // namespace

std::string shortest(double v) {
    if (std::isnan(v))
        return "NA";
    std::string s;
    append_shortest(s, v);
    return s;
}

std::string header_line(const ChainSet& chains, bool default_burn) {
    std::string s = std::to_string(chains.nchain) + (chains.nchain == 1 ? " chain" : " chains") + " of " +
                    estimator_program(chains.estimator) + ", " + std::to_string(chains.nsweep) + " sweeps each; ";
    s += "burn-in " + std::to_string(chains.burn) + " sweeps";
    // Only words the reason; the burn-in itself is already set. With 1000 sweeps, an adaptation of
    // 600 names the adaptation, one of 500 still the first half.
    if (default_burn)
        s += chains.adapt > chains.nsweep / 2 ? " (the default: the recorded adaptation)" : " (the default: the first half)";
    if (chains.thin > 1)
        s += ", thin " + std::to_string(chains.thin);
    s += "; " + std::to_string(chains.ndraw) + " draws a chain, " +
         std::to_string(chains.ndraw * chains.nchain) + " in all";
    return s;
}

void print_table(OutFile& out, const SummaryTable& table) {
    const std::vector<std::string> names = column_names(table);
    // All cells are formatted before anything is written, because the column widths depend on
    // every row.
    std::vector<std::vector<std::string>> cells;
    for (const SummaryRow& row : table.rows) {
        const std::vector<double> v = row_values(row);
        std::vector<std::string> c = {row.variable};
        if (!row.label.empty())
            c[0].append(" ").append(hrm::printable(row.label));
        for (std::size_t k = 0; k < v.size(); ++k) {
            // These positions follow the order of row_values: 6 is printed with three decimals, 7
            // and 8 as whole numbers. A column inserted before them must shift these numbers too.
            const bool ess = k == 7 || k == 8;
            const bool rhat = k == 6;
            c.push_back(formatted(v[k], rhat ? "%.3f" : ess ? "%.0f" : "%.4g"));
        }
        cells.push_back(std::move(c));
    }
    std::vector<std::size_t> width(names.size());
    for (std::size_t k = 0; k < names.size(); ++k) {
        width[k] = names[k].size();
        // Each row needs as many cells as there are names, so column_names must give one more than
        // row_values.
        for (const auto& c : cells)
            width[k] = std::max(width[k], c[k].size());
    }
    auto put_row = [&](const std::vector<std::string>& c) {
        std::string line;
        for (std::size_t k = 0; k < c.size(); ++k) {
            const std::string pad(width[k] - c[k].size(), ' ');
            // The first column is padded on the right, the others on the left after a gap of two
            // blanks, which lines numbers up at their right edge.
            line += k == 0 ? c[k] + pad : "  " + pad + c[k];
        }
        put_line(out, line);
    };
    put_row(names);
    for (const auto& c : cells)
        put_row(c);
}

void write_table_csv(OutFile& out, const SummaryTable& table) {
    // A run from a table adds the names as a last column.
    const bool labelled = std::any_of(table.rows.begin(), table.rows.end(), [](const SummaryRow& r) { return !r.label.empty(); });
    std::string line;
    for (const std::string& name : column_names(table)) {
        line += line.empty() ? "" : ",";
        line += name;
    }
    if (labelled)
        line.append(",label");
    put_line(out, line);
    for (const SummaryRow& row : table.rows) {
        line = csv_field(row.variable);
        for (double v : row_values(row)) {
            line += ',';
            line += shortest(v);
        }
        if (labelled)
            line.append(",").append(csv_field(row.label));
        put_line(out, line);
    }
}

void write_draws_csv(OutFile& out, const ChainSet& chains) {
    std::string line = ".chain,.iteration,.draw";
    // Names such as gamma[1,3] hold a comma and come out quoted.
    for (const Parameter& p : chains.params) {
        line += ',';
        line += csv_field(p.name);
    }
    put_line(out, line);
    // Runs on across chains while .iteration restarts: with 3 draws a chain, the first row of
    // chain 2 begins 2,1,4.
    long draw = 0;
    for (int c = 0; c < chains.nchain; ++c)
        for (long i = 0; i < chains.ndraw; ++i) {
            line = std::to_string(c + 1) + "," + std::to_string(i + 1) + "," + std::to_string(++draw);
            for (std::size_t p = 0; p < chains.nparam(); ++p) {
                line += ',';
                append_shortest(line, chains.draws(p, c)[i]);
            }
            put(out, line);
            put(out, "\n");
        }
}

}  // namespace summary
