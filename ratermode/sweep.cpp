#include "sweep.hpp"

#include "latent_rating.hpp"
#include "location_update.hpp"
#include "mode_moves.hpp"
#include "rater_moves.hpp"
#include "updates.hpp"
#include "variants.hpp"

namespace ratermode {

using namespace hrm;

namespace {

void update_examinees(SamplerState& s, RaterData& data, const RunSize& size) {
    const int nq = size.nquest;
    const int nr = size.nrater;
    for (int r = 0; r < size.nresp; ++r) {
        Resp& e = data.resp[r];
        for (int q = 0; q < nq; ++q) {
            const int lat = draw_lat_resp(s.items[q], s.theta[r], s.kernel_of.data() + q * nr, e.ratings.elem + q * nr,
                                          nr, s.latent);
            e.lat[q] = lat;
            s.latmat.elem[r * nq + q] = lat;
        }
        update_theta(nq, s.items.data(), s.theta[r], s.pop_mean, s.pop_var, e.lat.data());
    }
}

void update_items(SamplerState& s, const RunSize& size, RunFiles& files) {
    const int nq = size.nquest;
    const int last = nq - 1;
    for (int q = 0; q < nq; ++q) {
        for (int r = 0; r < size.nresp; ++r) {
            s.col_q[r] = s.latmat.elem[r * nq + q];
            s.col_last[r] = s.latmat.elem[r * nq + last];
        }
        if (q != last)
            update_beta_cons(size.nresp, s.items[q], s.items[last], s.theta.data(), s.col_q.data(),
                             s.col_last.data());
        update_gamma(size.nresp, s.items[q], s.theta.data(), s.col_q.data());
        write_item(files, s.items[q]);
    }
    end_beta_line(files);
}

void update_raters(SamplerState& s, const RaterData& data, const RunSize& size, RunFiles& files) {
    const RaterGroup first = first_rater_group();
    update_phi_group(first, s, data, size);
    update_psi_group(first, s, data, size);
    write_rater_pairs(files, s, first.first, first.absorbing);
    const RaterGroup second = second_rater_group(size.nrater);
    update_phi_group(second, s, data, size);
    update_psi_group(second, s, data, size);
    write_rater_pairs(files, s, second.first, second.absorbing);
    end_rater_line(files);
}

void update_modes(SamplerState& s, const RaterData& data, const RunSize& size, RunFiles& files) {
    for (int m = 1; m <= size.nmode; ++m) {
        update_mode_shift(m, s, data, size);
        update_mode_spread(m, s, data, size);
        write_mode_pair(files, s, m);
    }
    end_mode_line(files);
}

}  // namespace

void sweep(int it, SamplerState& s, RaterData& data, const RunSize& size, RunFiles& files) {
    write_progress(files, it);
    update_examinees(s, data, size);
    update_items(s, size, files);
    update_var(size.nresp, s.theta.data(), s.pop_mean, s.pop_var, kRaterMode.population);
    write_population(files, s);
    update_raters(s, data, size, files);
    update_modes(s, data, size, files);
    write_theta(files, s);
}

}  // namespace ratermode
