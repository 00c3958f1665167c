// One sweep of the sampler: every latent ideal rating and proficiency,
// every item, the population, the two rater groups and the modes, in this
// fixed order (the order of the random draws fixes every chain), with the
// draws written as they become final.
#pragma once

#include "command_line.hpp"
#include "draw_files.hpp"
#include "input.hpp"
#include "state.hpp"

namespace ratermode {

// Sweep it (from 0), its draws written to files and its new values counted
// for the acceptance summary.
void sweep(int it, const RunSize& size, const RaterData& data, SamplerState& s, RunFiles& files);

// One rater group's shifts and spreads written to mu_sig_rater.out, their
// changes counted for the acceptance summary.
void write_raters(const SamplerState& s, int first, int last, RunFiles& files, MoveCounts& c);

// Mode m's shift and spread written to mode.out, their changes counted.
void write_mode(const SamplerState& s, int m, RunFiles& files, MoveCounts& c);

}  // namespace ratermode
