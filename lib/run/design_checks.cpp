/*
 * One pass over the rows of a rating table tallies the ratings per examinee and per rater and, in
 * the same loop, joins each rater to the examinees they rated in a union-find forest. The tallies
 * then give the warnings about absent or scarce ratings, and the forest those about raters cut off
 * from the rest. design_warnings only builds the texts; warn_design puts the table's path in front
 * and prints them.
 */
#include "design_checks.hpp"

#include <algorithm>
#include <numeric>

#include "data_warnings.hpp"
#include "printable.hpp"

namespace hrm {

namespace {

// Up to ten names, quoted, then how many more.
std::string name_list(const std::vector<std::string>& names, const std::vector<int>& which) {
    std::string s;
    // which holds indexes into names; twelve of them give ten quoted names and " and 2 more".
    const std::size_t shown = std::min<std::size_t>(which.size(), 10);
    for (std::size_t i = 0; i < shown; ++i)
        s += (i ? ", \"" : "\"") + printable(names[static_cast<std::size_t>(which[i])]) + "\"";
    if (which.size() > shown)
        s += " and " + std::to_string(which.size() - shown) + " more";
    return s;
}

// Returns the root that stands for x's set; two nodes are linked exactly when their roots are
// equal.
int find(std::vector<int>& parent, int x) {
    while (parent[static_cast<std::size_t>(x)] != x) {
        // Each visited node is pointed at its grandparent, which shortens the path for later calls
        // and leaves the root as it was. This is why parent is not const.
        parent[static_cast<std::size_t>(x)] = parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(x)])];
        x = parent[static_cast<std::size_t>(x)];
    }
    return x;
}

}  // namespace

std::vector<std::string> design_warnings(const RatingTable& t) {
    const int ne = t.examinees.size(), nr = t.raters.size();
    std::vector<int> by_examinee(static_cast<std::size_t>(ne), 0), by_rater(static_cast<std::size_t>(nr), 0);
    // Raters are nodes 0..nr-1, examinees nr..nr+ne-1; a rating joins them.
    std::vector<int> parent(static_cast<std::size_t>(nr + ne));
    // Every node starts as its own root, a set of one.
    std::iota(parent.begin(), parent.end(), 0);
    for (const TableRating& r : t.rows) {
        // A row with a negative category counts as no rating: it adds to no tally and links
        // nobody.
        if (r.category < 0)
            continue;
        ++by_examinee[static_cast<std::size_t>(r.examinee)];
        ++by_rater[static_cast<std::size_t>(r.rater)];
        const int a = find(parent, r.rater), b = find(parent, nr + r.examinee);
        // The smaller root always wins, so a root is the lowest node of its set. As raters come
        // before examinees, a set with any rater in it has a rater as root. With 3 raters, if
        // raters 0 and 2 both rate examinee 1 (node 4), node 4 goes under 0 and then 2 goes under
        // 0.
        if (a != b)
            parent[static_cast<std::size_t>(std::max(a, b))] = std::min(a, b);
    }
    std::vector<std::string> out;
    std::vector<int> none, idle, few;
    for (int e = 0; e < ne; ++e)
        if (by_examinee[static_cast<std::size_t>(e)] == 0)
            none.push_back(e);
    for (int k = 0; k < nr; ++k) {
        // A rater lands in one list at most: 0 ratings is idle, 1 to 4 is few, and from
        // kFewRatings on neither.
        const int n = by_rater[static_cast<std::size_t>(k)];
        if (n == 0)
            idle.push_back(k);
        else if (n < kFewRatings)
            few.push_back(k);
    }
    if (!none.empty())
        out.push_back("examinee" + std::string(none.size() > 1 ? "s " : " ") + name_list(t.examinees.names, none) +
                      (none.size() > 1 ? " have no rating: their proficiencies are" : " has no rating: its proficiency is") +
                      " drawn from the population alone");
    if (!idle.empty())
        out.push_back("rater" + std::string(idle.size() > 1 ? "s " : " ") + name_list(t.raters.names, idle) +
                      (idle.size() > 1 ? " give no rating: their shifts and spreads are" : " gives no rating: its shift and spread are") +
                      " drawn from their prior alone");
    for (const int k : few)
        out.push_back("rater \"" + printable(t.raters.names[static_cast<std::size_t>(k)]) + "\" gives only " +
                      std::to_string(by_rater[static_cast<std::size_t>(k)]) + " rating" +
                      (by_rater[static_cast<std::size_t>(k)] > 1 ? "s" : "") +
                      ": its shift and spread rest mostly on their prior");
    // The raters who rated, grouped by the examinees that link them.
    std::vector<std::vector<int>> sets(static_cast<std::size_t>(nr));
    // Indexing sets by root stays within nr because these roots are raters. Idle raters are left
    // out; each would otherwise form a set of its own and be warned about twice.
    for (int k = 0; k < nr; ++k)
        if (by_rater[static_cast<std::size_t>(k)] > 0)
            sets[static_cast<std::size_t>(find(parent, k))].push_back(k);
    std::erase_if(sets, [](const std::vector<int>& s) { return s.empty(); });
    if (sets.size() > 1) {
        // The largest set comes first and serves as the reference, so only the smaller ones are
        // reported. The stable sort keeps sets of equal size in the order of their lowest rater,
        // which makes the output repeatable.
        std::stable_sort(sets.begin(), sets.end(),
                         [](const std::vector<int>& a, const std::vector<int>& b) { return a.size() > b.size(); });
        for (std::size_t s = 1; s < sets.size(); ++s)
            out.push_back("rater" + std::string(sets[s].size() > 1 ? "s " : " ") + name_list(t.raters.names, sets[s]) +
                          (sets[s].size() > 1 ? " share" : " shares") +
                          " no examinee with the other raters: their shifts are not identified against the rest "
                          "(the proficiencies of their examinees absorb them)");
    }
    return out;
}

void warn_design(const char* program, const RatingTable& table) {
    for (const std::string& w : design_warnings(table))
        warn(program, printable(table.path) + ": " + w);
}

}  // namespace hrm
