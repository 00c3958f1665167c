#include "sweep.hpp"

#include "draw_lines.hpp"
#include "examinee_sweep.hpp"
#include "fast_sweep.hpp"
#include "item_moves.hpp"
#include "tuning.hpp"
#include "updates.hpp"
#include "variants.hpp"

namespace mixed {

using namespace hrm;

namespace {

// Location and steps, item by item, rated and multiple-choice alike.
void update_items(const RunSize& size, SamplerState& s, RunFiles& files) {
    Parameters& p = s.par;
    ExamineeWork& w = s.work.examinees;  // the log probabilities the examinee phase left
    for (int i = 0; i < size.nitem; ++i) {
        const ItemColumn col{p.latmat.elem + i, size.nitem, i};
        location_move(size.nresp, p.items[i], p.theta.data(), col, kTuning.location.scale, kTuning.location.prior_var,
                      w.loglik, *w.pool);
        step_moves(size.nresp, p.items[i], p.theta.data(), col, kTuning.steps.step_scale, kTuning.steps.step_prior_var,
                   w.loglik, *w.pool);
        write_steps_line(files.gamma, p.items[i]);
        write_tab_entry(files.beta, p.items[i].beta);
    }
    end_line(files.beta);
}

// Each rater's shift and spread, then the regression of them on the design.
void update_raters(const RunSize& size, const MixedData& data, SamplerState& s, RunFiles& files) {
    Parameters& p = s.par;
    for (int k = 0; k < size.drow; ++k) {
        update_rater(p.items.data(), size.nresp, size.nquest, data.rater_ratings[k], p.latmat, p.phi[k], p.psi[k],
                     p.trans[k], kTuning.raters.phi_scale, kTuning.raters.psi_scale, s.work.rater, &data.rated_rows[k]);
        write_pair(files.mu_sig, p.phi[k], p.psi[k]);
    }
    draw_regression(p.phi.data(), p.psi.data(), data.design, data.proj, data.xtx_inv_chol, data.df, s.work.regression);
    write_regression(files, s.work.regression);
}

}  // namespace

void sweep(int it, const RunSize& size, const MixedData& data, SamplerState& s, RunFiles& files) {
    if (s.fast) {
        fast_sweep(it, *s.fast, size, data, s, files);
        return;
    }
    Parameters& p = s.par;
    write_progress_line(files.log, it);
    // Ideal ratings, then the proficiency, examinee by examinee.
    examinee_sweep(
        {size.nresp, size.nitem, size.nquest, p.items.data(), p.pop_mean, p.pop_var, kTuning.steps.theta_scale},
        p.trans.data(), p.theta.data(), p.latmat.elem, s.work.examinees);
    update_items(size, s, files);
    update_var(size.nresp, p.theta.data(), p.pop_mean, p.pop_var, kMixedFormat.population);
    write_pair(files.mu_sig, p.pop_var, p.pop_mean);
    if (size.nquest > 0)
        update_raters(size, data, s, files);
    end_line(files.mu_sig);
    write_monitored_line(files.theta, p.theta, kMixedFormat.monitored);
}

}  // namespace mixed
