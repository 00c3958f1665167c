// The groups of raters that tie down the raters' shifts and spreads: a
// move of a group's free raters is absorbed by the group's last rater, so
// every group keeps the sum of its shifts and the product of its spreads.
#pragma once

#include <span>
#include <vector>

namespace hrm {

struct RaterGroup {
    int first;      // first rater of the group
    int absorbing;  // last rater of the group; raters first..absorbing-1 move freely
};

// Groups of consecutive raters, in rater order, holding every rater once.
struct RaterGroups {
    std::vector<RaterGroup> groups;
    std::vector<int> group_of;  // rater k's group
};

// Raters 0..nrater-1 cut after each rater of `lasts` (ascending, each
// below nrater - 1): group g ends at lasts[g], the last group at nrater - 1.
RaterGroups cut_raters(int nrater, std::span<const int> lasts);

// Whether rater k moves freely, being no group's absorbing rater.
inline bool is_free_rater(const RaterGroups& g, int k) {
    return g.groups[static_cast<std::size_t>(g.group_of[static_cast<std::size_t>(k)])].absorbing != k;
}

}  // namespace hrm
