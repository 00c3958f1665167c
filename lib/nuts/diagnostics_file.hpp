// nuts.out: one line an iteration (warm-up included) of the sampler's own
// diagnostics, blank-separated: the step size used, the tree depth, the
// leapfrog steps, 1 when the transition diverged (0 otherwise), the energy
// (Hamiltonian) of the state drawn and the mean acceptance statistic.
#pragma once

#include "text_io.hpp"
#include "transition.hpp"

namespace hrm {

// The run names it kNutsOutFile (run_control.hpp).

void write_nuts_line(OutFile& out, const TransitionInfo& info);

}  // namespace hrm
