// One sweep of the sampler: every parameter family in its fixed order,
// each family's draws written as soon as they are made.
#pragma once

#include "command_line.hpp"
#include "draw_files.hpp"
#include "input.hpp"
#include "state.hpp"

namespace mixed {

// Sweep it (from 0): ideal ratings and proficiency examinee by examinee;
// location and steps item by item; the population variance; when there are
// rated items, every rater and then the rater regression.
void sweep(int it, const RunSize& size, const MixedData& data, SamplerState& s, RunFiles& files);

}  // namespace mixed
