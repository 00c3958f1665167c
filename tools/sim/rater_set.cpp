/*
 * Draws the parameters of a rater set and then simulates its scores from them. Everything comes
 * from the one stream passed in, so the order of the draws is part of what a seed means. Shift and
 * spread are combined per (item, rater) pair before the examinee loop, which then only looks them
 * up.
 */
#include "rater_set.hpp"

#include <cmath>
#include <numeric>

#include "model_draws.hpp"

namespace {

// Every (item, rater) pair gets a mode in 1..nmode; a random set of
// min(nmode, pairs) pairs takes the modes 1, 2, ... in turn so that every
// mode is used whenever there are enough pairs.
std::vector<int> draw_pair_modes(RandomStream& rs, int npair, int nmode) {
    std::vector<int> mode(npair);
    for (int p = 0; p < npair; ++p)
        mode[p] = 1 + rs.below(nmode);
    std::vector<int> order(npair);
    std::iota(order.begin(), order.end(), 0);
    const int fixed = nmode < npair ? nmode : npair;
    // Partial Fisher-Yates shuffle: step i picks among the places not yet used, so no pair is
    // picked twice. With 4 pairs and 2 modes, picks j = 2 then j = 3 give pair 2 mode 1 and pair 3
    // mode 2; pairs 0 and 1 keep their random modes.
    for (int i = 0; i < fixed; ++i) {
        const int j = i + rs.below(npair - i);
        std::swap(order[i], order[j]);
        mode[order[i]] = i + 1;
    }
    return mode;
}

}  // namespace

RaterSet draw_rater_set(const SimOptions& o, RandomStream& rs) {
    RaterSet s;
    s.nresp = o.examinees;
    s.nquest = o.items;
    s.nrater = o.raters;
    s.nmode = o.modes;

    s.pop_mean = 0.5 * rs.normal();
    s.pop_var = std::exp(0.3 * rs.normal());

    s.items = draw_items(rs, std::vector<int>(o.categories.begin(), o.categories.begin() + s.nquest));

    s.phi.resize(s.nrater);
    s.psi.resize(s.nrater);
    draw_rater_group(rs, 0, kFirstGroupSize, s.phi, s.psi);
    // The second group takes the remaining raters, so nrater must exceed kFirstGroupSize for it to
    // have a member.
    draw_rater_group(rs, kFirstGroupSize, s.nrater - kFirstGroupSize, s.phi, s.psi);

    s.mode_shift.assign(s.nmode + 1, 0.0);
    s.mode_spread.assign(s.nmode + 1, 1.0);
    for (int m = 1; m <= s.nmode; ++m) {
        s.mode_shift[m] = 0.3 * rs.normal();
        s.mode_spread[m] = std::exp(0.2 * rs.normal());
    }
    s.pair_mode = draw_pair_modes(rs, s.nquest * s.nrater, s.nmode);

    const double sd = std::sqrt(s.pop_var);
    s.theta.resize(s.nresp);
    for (int e = 0; e < s.nresp; ++e)
        s.theta[e] = s.pop_mean + sd * rs.normal();

    const std::size_t nscore = static_cast<std::size_t>(s.nresp) * s.nquest * s.nrater;
    s.ideal.resize(static_cast<std::size_t>(s.nresp) * s.nquest);
    s.score.resize(nscore);
    s.mode_code.assign(nscore, 0);
    std::vector<int> raters(s.nrater);
    std::iota(raters.begin(), raters.end(), 0);
    // Each (item, rater) pair's total shift and spread under its mode.
    std::vector<double> shift(static_cast<std::size_t>(s.nquest) * s.nrater);
    std::vector<double> spread(shift.size());
    for (int q = 0; q < s.nquest; ++q)
        for (int k = 0; k < s.nrater; ++k) {
            const int m = s.pair_mode[q * s.nrater + k];
            // Shifts add while spreads multiply, so mode 0's values (0, 1) would leave a rater
            // unchanged.
            shift[q * s.nrater + k] = s.phi[k] + s.mode_shift[m];
            spread[q * s.nrater + k] = s.psi[k] * s.mode_spread[m];
        }
    for (int e = 0; e < s.nresp; ++e) {
        for (int q = 0; q < s.nquest; ++q) {
            s.ideal[static_cast<std::size_t>(e) * s.nquest + q] =
                draw_rated_answer(rs, s.items[q], s.theta[e], o.raters_per_answer, raters, &shift[q * s.nrater],
                                  &spread[q * s.nrater], &s.score[s.at(e, q, 0)]);
            // The first raters_per_answer entries of raters name who scored this answer; the other
            // raters' mode codes stay 0.
            for (int r = 0; r < o.raters_per_answer; ++r) {
                const int k = raters[r];
                s.mode_code[s.at(e, q, k)] = s.pair_mode[q * s.nrater + k];
            }
        }
    }
    return s;
}
