// The fast-mixing sweep of gradex (--adapt W, --scales FILE): every move
// sums the latent ideal ratings out, every random walk has its own adapted
// scale, and two joint moves follow the ridges the one-parameter moves
// cannot (the level of the rating kernels against the proficiencies, and a
// common scale of the proficiencies and the items). See docs/adaptive.md.
#pragma once

#include <string>
#include <vector>

#include "adapt.hpp"
#include "collapsed.hpp"
#include "command_line.hpp"
#include "draw_files.hpp"
#include "fast_steps.hpp"
#include "input.hpp"
#include "state.hpp"

namespace ratermode {

struct FastMode {
    hrm::AdaptPlan plan;
    hrm::ScaleTable scales;  // theta[r], beta[q], gamma[q][j], phi[k], psi[k], mode_shift[m], mode_spread[m], level, level_slope, scale
    int first_theta = 0, first_beta = 0, first_phi = 0, first_psi = 0, first_shift = 0, first_spread = 0;
    int level = 0, level_slope = 0, scale = 0;
    std::vector<int> first_gamma;  // item q's first step-pair scale
    std::vector<int> rater_slot;   // rater k's index among the free raters, -1 for an absorbing rater

    hrm::RatedAnswers ans;  // the answers' ratings and the raters' normalised kernels
    hrm::Answers a;         // evidence, partial credit probabilities and log m of every answer
    hrm::MoveScratch w;     // candidates of the one-parameter moves
    hrm::WalkVariates walks;  // the proficiency walks' variates, drawn ahead
    std::vector<double> cand_p, cand_logm;  // candidates of the level and scale moves, every answer
    std::vector<hrm::Quest> cand_items;           // the scale move's candidate items
    std::vector<std::vector<double>> cand_steps;  // and their steps
};

// Sets up the mode: the scales are `given` (read and checked by
// starting_scales) or, without, the default constants; they adapt during
// sweeps 0..adapt_sweeps-1.
FastMode make_fast_mode(const RunSize& size, const RaterData& data, SamplerState& s, int adapt_sweeps,
                        const hrm::ScaleTable* given);

// The names of the adapted scales for these data and rater groups, in
// scales.out order, with the default sampler's constants as starting values.
hrm::ScaleTable fast_scale_names(const RunSize& size, const hrm::RaterGroups& groups);

void fast_sweep(int it, FastMode& f, SamplerState& s, const RaterData& data, const RunSize& size, RunFiles& files);

}  // namespace ratermode
