/*
 * Turns the user's choice of rater groups into cut points over consecutive rater numbers. A rater
 * table is read and matched by name to the raters of an already read rating table; these are then
 * renumbered so that each group is one unbroken run, and the name index and every row are
 * rewritten to match. Any per-rater data taken from the table before this call would therefore
 * carry old numbers. The same cut points later give the summary line.
 */
#include "rater_group_choice.hpp"

#include <algorithm>
#include <numeric>
#include <unordered_map>

#include "cli.hpp"
#include "data_warnings.hpp"
#include "delimited_text.hpp"
#include "printable.hpp"

namespace hrm {

std::vector<int> choose_rater_groups(const char* program, const std::string& spec, RatingTable* table) {
    if (spec == "one")
        return {};
    if (table == nullptr)
        fail(program, kExitBadArgument,
             "--groups FILE: a rater table names the raters of a table of ratings: give the ratings with --table FILE "
             "(or --groups one)");
    DelimitedText in;
    open_delimited(program, in, spec);
    // The header's size is no valid column, so it stands for a column not found.
    std::size_t rater_col = in.header.size(), group_col = in.header.size();
    for (std::size_t i = 0; i < in.header.size(); ++i) {
        if (in.header[i] == "rater")
            rater_col = i;
        if (in.header[i] == "group")
            group_col = i;
    }
    for (const auto& [col, name] : {std::pair{rater_col, "rater"}, std::pair{group_col, "group"}})
        if (col == in.header.size())
            fail(program, kExitInputData,
                 printable(spec) + ": line 1, column " + name +
                     ": missing from the header (a rater table has the columns rater and group)");
    RatingTable& t = *table;
    const int nr = t.raters.size();
    NameIndex groups;
    std::vector<int> group_of(static_cast<std::size_t>(nr), -1);
    std::vector<long> listed_at(static_cast<std::size_t>(nr), 0);
    std::vector<std::string> f;
    while (next_record(program, in, f)) {
        const std::string& rater = f[rater_col];
        // Tested before the rater is looked up, so even a row that would be left out needs a group
        // name.
        if (f[group_col].empty())
            fail_at(program, in, in.record_line, group_col, "a group name is expected");
        const auto it = t.raters.index.find(rater);
        if (it == t.raters.index.end()) {
            warn(program, printable(spec) + ": line " + std::to_string(in.record_line) + ": rater " + quoted(rater) +
                              " has no row in " + printable(t.path) + " and is left out");
            continue;
        }
        const std::size_t k = static_cast<std::size_t>(it->second);
        if (listed_at[k] != 0)
            fail_at(program, in, in.record_line, rater_col,
                    "rater " + quoted(rater) + " is listed twice (first at line " + std::to_string(listed_at[k]) + ")");
        listed_at[k] = in.record_line;
        // Groups are numbered as rows reach this point, so a group named only for raters who are
        // left out gets no number and cannot become an empty group.
        group_of[k] = groups.number_of(f[group_col]);
    }
    for (int k = 0; k < nr; ++k)
        if (group_of[static_cast<std::size_t>(k)] < 0)
            fail(program, kExitInputData,
                 printable(spec) + ": rater " + quoted(t.raters.names[static_cast<std::size_t>(k)]) + " of " +
                     printable(t.path) + " is in no group (give every rater a row)");

    // Raters numbered group after group, each group's in its present order.
    std::vector<int> order(static_cast<std::size_t>(nr));
    std::iota(order.begin(), order.end(), 0);
    // The sort must be stable: it alone keeps the raters of a group in their present order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return group_of[static_cast<std::size_t>(a)] < group_of[static_cast<std::size_t>(b)];
    });
    // The inverse of order, from old number to new. With group_of {1, 1, 0}, order is {2, 0, 1},
    // new_index is {1, 2, 0} and the only cut point is 0.
    std::vector<int> new_index(static_cast<std::size_t>(nr));
    NameIndex renamed;
    for (int i = 0; i < nr; ++i) {
        new_index[static_cast<std::size_t>(order[static_cast<std::size_t>(i)])] = i;
        renamed.number_of(t.raters.names[static_cast<std::size_t>(order[static_cast<std::size_t>(i)])]);
    }
    t.raters = std::move(renamed);
    // Rows still hold the old numbers, which now point at other names, so each must be translated
    // once.
    for (TableRating& r : t.rows)
        r.rater = new_index[static_cast<std::size_t>(r.rater)];
    std::vector<int> lasts;
    for (int i = 0; i + 1 < nr; ++i)
        if (group_of[static_cast<std::size_t>(order[static_cast<std::size_t>(i)])] !=
            group_of[static_cast<std::size_t>(order[static_cast<std::size_t>(i + 1)])])
            lasts.push_back(i);
    return lasts;
}

std::string groups_line(const std::vector<int>& lasts, int nrater) {
    if (lasts.empty())
        return "rater groups: 1 of all " + std::to_string(nrater) + " raters";
    std::string s = "rater groups: " + std::to_string(lasts.size() + 1) + " (raters ";
    int first = 0;
    for (std::size_t g = 0; g <= lasts.size(); ++g) {
        // The last group has no cut point and ends at the last rater. Cuts {0, 3} of 5 raters give
        // "raters 0, 1-3, 4"; a group of one shows a single number.
        const int last = g < lasts.size() ? lasts[g] : nrater - 1;
        s += (g ? ", " : "") + std::to_string(first) + (last > first ? "-" + std::to_string(last) : "");
        first = last + 1;
    }
    return s + ")";
}

}  // namespace hrm
