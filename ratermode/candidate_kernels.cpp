/*
 * Builds kernels for a proposed rater or mode value in candidate storage, and copies them over the
 * current ones when the caller accepts the move. A rejected move needs no undoing, since building
 * leaves the current kernels untouched.
 */
#include "candidate_kernels.hpp"

namespace ratermode {

using namespace hrm;

void build_rater_candidates(int k, double phi, double psi, KernelPieces& kp) {
    for (int m = 0; m < kp.nmode; ++m)
        calc_trans(kp.K, phi, psi, {kp.mode_shift[m], kp.mode_spread[m]}, kp.cand_at(k, m));
}

void take_rater_candidates(int k, KernelPieces& kp) {
    for (int m = 1; m < kp.nmode; ++m)
        copy_kernel(kp.K, kp.cand_at(k, m), kp.trans_at(k, m));
}

void build_mode_candidates(int m, ModeEffect cand, KernelPieces& kp) {
    for (int k = 0; k < kp.nrater(); ++k)
        calc_trans(kp.K, kp.phi[k], kp.psi[k], cand, kp.cand_at(k, m));
}

void take_mode_candidates(int m, KernelPieces& kp) {
    for (int k = 0; k < kp.nrater(); ++k)
        copy_kernel(kp.K, kp.cand_at(k, m), kp.trans_at(k, m));
}

}  // namespace ratermode
