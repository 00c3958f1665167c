#include "sweep.hpp"

#include "examinee_phase.hpp"
#include "item_moves.hpp"
#include "mode_moves.hpp"
#include "rater_moves.hpp"
#include "updates.hpp"
#include "variants.hpp"

namespace ratermode {

using namespace hrm;

namespace {

void update_examinees(SamplerState& s, RaterData& data, const RunSize& size) {
    const int nq = size.nquest;
    fill_scoring_tables(s.scoring, s.trans.data());
    draw_examinee_variates(size.nresp, nq, s.variates);
    ExamineeModel m;
    m.nresp = size.nresp;
    m.nitem = nq;
    m.nlatent = nq;
    m.items = s.items.data();
    m.pop_mean = s.pop_mean;
    m.pop_var = s.pop_var;
    m.theta_scale = 1.5;
    examinee_phase(m, s.scoring, s.variates, s.theta.data(), s.latmat.elem, s.loglik, *s.pool);
    for (int r = 0; r < size.nresp; ++r)
        for (int q = 0; q < nq; ++q)
            data.resp[r].lat[q] = s.latmat.elem[r * nq + q];
}

void update_items(SamplerState& s, const RunSize& size, RunFiles& files) {
    const int nq = size.nquest;
    const int last = nq - 1;
    const ItemColumn col_last{s.latmat.elem + last, nq, last};
    for (int q = 0; q < nq; ++q) {
        const ItemColumn col{s.latmat.elem + q, nq, q};
        if (q != last)
            paired_location_move(size.nresp, s.items[q], s.items[last], s.theta.data(), col, col_last, 0.15, s.loglik,
                                 *s.pool);
        step_moves(size.nresp, s.items[q], s.theta.data(), col, 0.2, s.loglik, *s.pool);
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
