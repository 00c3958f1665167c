// The candidate kernels of a rater's or a mode's move, built into the
// raters' candidate storage and, once the move is accepted, made current:
// the same for the default sweep's moves and the fast-mixing sweep's.
#pragma once

#include "rating_kernel.hpp"
#include "state.hpp"

namespace ratermode {

// Rater k's kernels in every mode, mode 0 included, at shift phi, spread psi.
void build_rater_candidates(int k, double phi, double psi, KernelPieces& kp);

// Rater k's accepted kernels of modes 1..nmode; mode 0's stay as set up.
void take_rater_candidates(int k, KernelPieces& kp);

// Every rater's kernel in mode m at a candidate shift and spread factor.
void build_mode_candidates(int m, hrm::ModeEffect cand, KernelPieces& kp);

// The accepted kernels of mode m: the candidates, which calc_trans of the
// new values would rebuild bit for bit.
void take_mode_candidates(int m, KernelPieces& kp);

}  // namespace ratermode
