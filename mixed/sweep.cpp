/*
 * Runs one iteration of the sampler along one of three paths: the fast-mixing sweep when its state
 * is set, else the gradient sweep when its state is set, else the default sweep below. In the
 * default sweep the examinee and item phase comes first, and the rater phase then works on the
 * ideal ratings held in p.latmat. Draws go to the files as they are made, so the order of the
 * moves is also the layout of the output.
 */
#include "sweep.hpp"

#include "draw_lines.hpp"
#include "fast_sweep.hpp"
#include "item_moves.hpp"
#include "nuts_sweep.hpp"
#include "sweep_steps.hpp"
#include "tuning.hpp"
#include "variants.hpp"

namespace mixed {

using namespace hrm;

namespace {

// Each rater's shift and spread, then the regression of them on the design.
void update_raters(const RunSize& size, const MixedData& data, SamplerState& s, RunFiles& files) {
    Parameters& p = s.par;
    ExamineeWork& w = s.work.examinees;  // the ideal ratings, as the rater moves read them
    // Refilled on each call and before the loop, because the examinee phase may have changed
    // latmat since the last sweep.
    fill_rating_cells(w.cells, data.rated_rows, data.rater_ratings, p.latmat, s.work.rater.tables.k, *w.pool);
    for (int k = 0; k < size.drow; ++k) {
        const RaterScores scores{p.items.data(), size.nresp, size.nquest, data.rater_ratings[k], p.latmat,
                                 &data.rated_rows[k], rater_cells(w.cells, k)};
        update_rater({p.phi[k], p.psi[k], p.trans[k]}, scores, kTuning.raters.phi_scale, kTuning.raters.psi_scale,
                     s.work.rater);
        write_pair(files.mu_sig, p.phi[k], p.psi[k]);
    }
    // Needs the whole of phi and psi, so it waits until the loop has moved the last rater.
    draw_regression(p.phi.data(), p.psi.data(), data.design, data.proj, data.xtx_inv_chol, data.df, s.work.regression);
    write_regression(files, s.work.regression);
}

}  // namespace

void sweep(int it, const RunSize& size, const MixedData& data, SamplerState& s, RunFiles& files) {
    if (s.fast) {
        fast_sweep(it, *s.fast, size, data, s, files);
        return;
    }
    if (s.nuts) {
        nuts_sweep(it, *s.nuts, size, data, s, files);
        return;
    }
    Parameters& p = s.par;
    ExamineeWork& w = s.work.examinees;
    // Rated and multiple-choice items alike.
    sweep_examinees_items(it, size.nquest, p, kTuning.steps, kMixedFormat.population, w,
                          {files.log, files.gamma, files.beta, files.mu_sig}, [&](int i, ItemColumn col) {
                              location_move(size.nresp, p.items[i], p.theta.data(), col, kTuning.location.scale,
                                            kTuning.location.prior_var, w.loglik, *w.pool);
                          });
    if (size.nquest > 0)
        update_raters(size, data, s, files);
    // Outside the condition, so the line is ended even in a run without rated items.
    end_line(files.mu_sig);
    write_monitored_line(files.theta, p.theta, files.monitored);
}

}  // namespace mixed
