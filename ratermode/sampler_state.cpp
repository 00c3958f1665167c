/*
 * Builds the complete starting state of the sampler from the run's counts and the data read.
 * Parameters start at neutral values, and the kernels are computed from them. The scores are then
 * rearranged by rater and by answer for the moves, and candidate storage, proposal scales and
 * change counters are sized. The order matters: kernel views need the kernels' storage, rated rows
 * need the filled score matrices, and the normal draws fix where the random stream stands
 * afterwards.
 */
#include "sampler_state.hpp"

#include "random.hpp"
#include "rating_kernel.hpp"
#include "variants.hpp"

namespace ratermode {

using namespace hrm;

SamplerState initial_state(const RunSize& size, const RaterData& data, Storage& storage) {
    const int K = size.maxncat;
    const int nr = size.nrater;
    const int nq = size.nquest;
    SamplerState s;

    // From here on s.nmode counts mode 0 as well, so it is one more than size.nmode; indexing
    // trans with size.nmode would mix up raters.
    s.nmode = size.nmode + 1;
    s.pop_mean = 0.0;
    s.pop_var = kRaterMode.pop_var_start;
    s.latmat.Mat2(storage, size.nresp, nq);
    // Every sweep draws the latent ratings before any use; 0 until then
    // keeps the matrix defined.
    for (int e = 0; e < size.nresp * nq; ++e)
        s.latmat.elem[e] = 0;

    // Shift 0 and factor 1 leave a rater's own phi and psi unchanged, which is also how mode 0
    // stays throughout.
    s.mode_shift.assign(static_cast<std::size_t>(s.nmode), 0.0);
    s.mode_spread.assign(static_cast<std::size_t>(s.nmode), 1.0);

    s.phi.resize(static_cast<std::size_t>(nr));
    s.psi.resize(static_cast<std::size_t>(nr));
    // With 3 recorded modes s.nmode is 4, so the kernel of rater 2 in mode 1 is entry 2 * 4 + 1 =
    // 9.
    s.trans.resize(static_cast<std::size_t>(nr) * s.nmode);
    for (int k = 0; k < nr; ++k) {
        s.phi[k] = 0.0;
        s.psi[k] = 1.0;
        for (int m = 0; m < s.nmode; ++m) {
            s.trans_at(k, m).Mat2(storage, K, K);
            calc_trans(K, s.phi[k], s.psi[k], {s.mode_shift[m], s.mode_spread[m]}, s.trans_at(k, m));
        }
    }

    s.items.resize(static_cast<std::size_t>(nq));
    for (int q = 0; q < nq; ++q) {
        s.items[q].SetNcat(storage, size.ncat[q]);
        for (int j = 0; j < size.ncat[q] - 1; ++j)
            s.items[q].gamma[j] = 0.0;
        s.items[q].beta = 0.0;
    }

    // The first variates of the run. Every examinee lists every rater, so
    // each rater's score matrix has a row per examinee.
    s.theta.resize(static_cast<std::size_t>(size.nresp));
    // One draw per examinee, in order; a draw added before or inside this loop would change every
    // later result for the same seed.
    for (int r = 0; r < size.nresp; ++r)
        s.theta[r] = rnorm();

    s.rater_ratings.resize(static_cast<std::size_t>(nr));
    for (int k = 0; k < nr; ++k)
        s.rater_ratings[k].Mat2(storage, size.nresp, nq);
    // Turns examinee tables (item by rater) into rater tables (examinee by item). With 2 items and
    // 3 raters, examinee 1's entry 1 * 3 + 2 = 5 goes to entry 1 * 2 + 1 = 3 of rater 2.
    for (int r = 0; r < size.nresp; ++r)
        for (int q = 0; q < nq; ++q)
            for (int k = 0; k < nr; ++k)
                s.rater_ratings[k].elem[r * nq + q] = data.resp[r].ratings.elem[q * nr + k];

    // Views share the elements of trans, so they follow every update.
    s.kernel_of.resize(static_cast<std::size_t>(nq) * nr);
    for (int q = 0; q < nq; ++q)
        for (int k = 0; k < nr; ++k)
            s.kernel_of[q * nr + k] = s.trans_at(k, data.mode_by_item[q * nr + k]);

    // Kernel of (item q, rater k): trans[k * nmode + mode of (q, k)].
    s.scoring = make_scoring_tables(K, nr * s.nmode);
    for (int r = 0; r < size.nresp; ++r)
        for (int q = 0; q < nq; ++q) {
            for (int k = 0; k < nr; ++k) {
                const int x = data.resp[r].ratings.elem[q * nr + k];
                // Categories run from 0 to ncat[q] - 1, so a score equal to ncat[q] is not a
                // category and adds no kernel to the answer.
                if (x != size.ncat[q])
                    add_scoring(s.scoring, k * s.nmode + data.mode_by_item[q * nr + k], size.ncat[q], x);
            }
            // Called for every examinee and item, even when no rater scored it, so the answers
            // stay in examinee-then-item order.
            end_answer(s.scoring);
        }
    s.loglik = make_response_loglik(size.nresp, nq);
    for (int k = 0; k < nr; ++k)
        s.rated_rows.push_back(make_rated_rows(s.rater_ratings[k], size.ncat.data()));
    s.pool = make_worker_pool(1);  // a run with --threads N replaces it

    s.cand_trans.resize(static_cast<std::size_t>(nr) * s.nmode);
    for (Mat<double>& c : s.cand_trans)
        c.Mat2(storage, K, K);
    s.cand_phi.assign(static_cast<std::size_t>(nr), 0.0);
    s.cand_psi.assign(static_cast<std::size_t>(nr), 1.0);
    s.rater_tables = make_log_kernel_tables(K, size.ncat.data(), nq, s.nmode);
    s.mode_tables = make_log_kernel_tables(K, size.ncat.data(), nq, nr);

    s.scale_phi.assign(static_cast<std::size_t>(nr), 0.01);
    s.scale_psi.assign(static_cast<std::size_t>(nr), 0.01);
    // The second bound keeps the loop inside scale_phi when there are fewer than 7 raters.
    for (int k = 0; k < 7 && k < nr; ++k)  // the first rater group
        s.scale_phi[k] = 0.0125;
    s.scale_shift.assign(static_cast<std::size_t>(s.nmode), 0.04);
    s.scale_spread.assign(static_cast<std::size_t>(s.nmode), 0.04);

    // The last recorded values equal the starting ones, so the first record counts as a move only
    // if the value has changed.
    s.last_phi.assign(static_cast<std::size_t>(nr), 0.0);
    s.last_psi.assign(static_cast<std::size_t>(nr), 1.0);
    s.moves_phi.assign(static_cast<std::size_t>(nr), 0);
    s.moves_psi.assign(static_cast<std::size_t>(nr), 0);
    s.last_shift.assign(static_cast<std::size_t>(s.nmode), 0.0);
    s.last_spread.assign(static_cast<std::size_t>(s.nmode), 1.0);
    s.moves_shift.assign(static_cast<std::size_t>(s.nmode), 0);
    s.moves_spread.assign(static_cast<std::size_t>(s.nmode), 0);
    return s;
}

}  // namespace ratermode
