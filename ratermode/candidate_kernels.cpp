/*
 * Computes proposed kernels into candidate slots beside the current ones and copies them over once
 * a move is accepted, so a rejected move leaves nothing to undo.
 */
#include "candidate_kernels.hpp"

namespace ratermode {

using namespace hrm;

void build_rater_candidates(int k, double phi, double psi, SamplerState& s, int K) {
    for (int m = 0; m < s.nmode; ++m)
        calc_trans(K, phi, psi, {s.par.mode_shift[m], s.par.mode_spread[m]}, s.cand_at(k, m));
}

void take_rater_candidates(int k, SamplerState& s, int K) {
    for (int m = 1; m < s.nmode; ++m)
        copy_kernel(K, s.cand_at(k, m), s.trans_at(k, m));
}

void build_mode_candidates(int m, ModeEffect cand, SamplerState& s, const RunSize& size) {
    for (int k = 0; k < size.nrater; ++k)
        calc_trans(size.maxncat, s.par.phi[k], s.par.psi[k], cand, s.cand_at(k, m));
}

// Call it before any other build for mode m or for a rater, which would overwrite these slots.
void take_mode_candidates(int m, SamplerState& s, const RunSize& size) {
    for (int k = 0; k < size.nrater; ++k)
        copy_kernel(size.maxncat, s.cand_at(k, m), s.trans_at(k, m));
}

}  // namespace ratermode
