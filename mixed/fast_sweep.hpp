// The fast-mixing sweep of gradex-mc (--adapt W, --scales FILE): every move
// sums the latent ideal ratings out, every random walk has its own adapted
// scale, and a joint move shifts every rater's shift and the rated items'
// locations together (the ridge the one-parameter moves cannot follow).
// See docs/adaptive.md.
#pragma once

#include <vector>

#include "adapt.hpp"
#include "collapsed.hpp"
#include "command_line.hpp"
#include "draw_files.hpp"
#include "fast_steps.hpp"
#include "input.hpp"
#include "state.hpp"

namespace mixed {

struct FastMode {
    hrm::AdaptPlan plan;
    hrm::ScaleTable scales;  // theta[e], beta[i], gamma[i][j], phi[k], psi[k], level, level_slope
    int first_theta = 0, first_beta = 0, first_phi = 0, first_psi = 0, level = 0, level_slope = 0;
    std::vector<int> first_gamma;  // item i's first step-pair scale
    hrm::RatedAnswers ans;               // the rated answers' ratings and the raters' normalised kernels
    hrm::Answers a;                      // evidence, P and log m of every answer: rated items, then multiple-choice
    hrm::MoveScratch w;                  // candidates of the one-parameter moves
    hrm::WalkVariates walks;             // the proficiency walks' variates, drawn ahead
    std::vector<double> cand_p;          // the level move's candidate P
    std::vector<hrm::Mat<double>> cand;  // candidate kernels, one per rater
};

// The names of the adapted scales for these data, in scales.out order, with
// the default sampler's constants as starting values.
hrm::ScaleTable fast_scale_names(const RunSize& size);

FastMode make_fast_mode(const RunSize& size, const MixedData& data, SamplerState& s, hrm::Storage& storage,
                        int adapt_sweeps, const hrm::ScaleTable* given);

void fast_sweep(int it, FastMode& f, const RunSize& size, const MixedData& data, SamplerState& s, RunFiles& files);

}  // namespace mixed
