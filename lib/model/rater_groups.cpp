/*
 * Cuts the raters into consecutive groups and maps each rater to its group: 5 raters with lasts
 * {1} give groups 0..1 and 2..4.
 */
#include "rater_groups.hpp"

namespace hrm {

RaterGroups cut_raters(int nrater, std::span<const int> lasts) {
    RaterGroups g;
    int first = 0;
    for (const int last : lasts) {
        g.groups.push_back({first, last});
        first = last + 1;
    }
    g.groups.push_back({first, nrater - 1});
    for (int i = 0; i < static_cast<int>(g.groups.size()); ++i)
        for (int k = g.groups[i].first; k <= g.groups[i].absorbing; ++k)
            g.group_of.push_back(i);
    return g;
}

}  // namespace hrm
