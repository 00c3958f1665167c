/*
 * Runs one sweep by handing it to the fast or gradient sampler if one is attached, or else by
 * going through the ordinary steps. Those draw the examinees and items first, then move the raters
 * and the modes given the ideal ratings just drawn. Rater and mode moves share the rating cells
 * filled at the start of the rater step, so that step must come before the mode step. Draws are
 * written, and changes counted, after the moves that set them.
 */
#include "sweep.hpp"

#include "draw_lines.hpp"
#include "fast_sweep.hpp"
#include "item_moves.hpp"
#include "mode_moves.hpp"
#include "nuts_sweep.hpp"
#include "rater_moves.hpp"
#include "sweep_steps.hpp"
#include "tuning.hpp"
#include "variants.hpp"

namespace ratermode {

using namespace hrm;

namespace {

// Counts a change of a recorded parameter (a value that is not a number
// always counts as changed).
void count_move(double value, double& last, int& moves) {
    // Exact comparison is intended: a rejected move leaves the stored value untouched, so any
    // difference means that a new value was taken.
    if (value != last) {
        ++moves;
        last = value;
    }
}

// Shifts, then spreads, of each rater group.
void update_raters(const RunSize& size, const RaterData& data, SamplerState& s, RunFiles& files) {
    ExamineeWork& w = s.work.examinees;  // the ideal ratings, as the rater and mode moves read them
    // The cells depend on the ideal ratings, so they are refilled in each ordinary sweep after the
    // examinee step. They stay valid through the mode moves because neither kind of move redraws
    // those ratings.
    fill_rating_cells(w.cells, data.rated_rows, data.rater_ratings, s.par.latmat, size.maxncat, *w.pool);
    const RatedScores scores{data, s.par.latmat, w.cells, size};
    for (const RaterGroup g : s.groups.groups) {
        // The returned acceptance flag is not needed, as write_raters finds changes by comparing
        // values. kernels() hands out references, so an accepted shift is already in place when
        // the spread move starts.
        update_phi_group(g, s.kernels(size.maxncat), scores, s.scales.phi, s.work.rater);
        update_psi_group(g, s.kernels(size.maxncat), scores, s.scales.psi, s.work.rater);
        write_raters(s, g.first, g.absorbing, files, s.counts);
    }
    end_line(files.mu_sig_rater);
}

// Shift, then spread, of each mode 1..nmode, on the cells the rater moves
// filled.
void update_modes(const RunSize& size, const RaterData& data, SamplerState& s, RunFiles& files) {
    const RatedScores scores{data, s.par.latmat, s.work.examinees.cells, size};
    for (int m = 1; m <= size.nmode; ++m) {
        update_mode_shift(m, s.kernels(size.maxncat), scores, s.scales.shift[m], s.work.mode_tables);
        update_mode_spread(m, s.kernels(size.maxncat), scores, s.scales.spread[m], s.work.mode_tables);
        write_mode(s, m, files, s.counts);
    }
    end_line(files.mode);
}

}  // namespace

void write_raters(const SamplerState& s, int first, int last, RunFiles& files, MoveCounts& c) {
    for (int k = first; k <= last; ++k) {
        write_pair(files.mu_sig_rater, s.par.phi[k], s.par.psi[k]);
        count_move(s.par.psi[k], c.last_psi[k], c.psi[k]);
        count_move(s.par.phi[k], c.last_phi[k], c.phi[k]);
    }
}

void write_mode(const SamplerState& s, int m, RunFiles& files, MoveCounts& c) {
    write_pair(files.mode, s.par.mode_shift[m], s.par.mode_spread[m]);
    count_move(s.par.mode_shift[m], c.last_shift[m], c.shift[m]);
    count_move(s.par.mode_spread[m], c.last_spread[m], c.spread[m]);
}

void sweep(int it, const RunSize& size, const RaterData& data, SamplerState& s, RunFiles& files) {
    // The fast sampler is tested first and would win if both pointers were set.
    if (s.fast) {
        fast_sweep(it, *s.fast, s, data, size, files);
        return;
    }
    if (s.nuts) {
        nuts_sweep(it, *s.nuts, s, files);
        return;
    }
    Parameters& p = s.par;
    // Each item's location moves against the last item's.
    const int last = size.nquest - 1;
    // Examinees are rows, so the last item's column is read with a stride of nquest: with 4 items
    // it takes elements 3, 7, 11 and so on.
    const ItemColumn col_last{p.latmat.elem + last, size.nquest, last};
    ExamineeWork& w = s.work.examinees;
    sweep_examinees_items(it, size.nquest, p, kTuning.steps, kRaterMode.population, w,
                          {files.log, files.gamma, files.beta, files.mu_sig_rater}, [&](int q, ItemColumn col) {
                              // The last item is the partner in the other items' location moves
                              // and gets no call of its own; with a single item no location move
                              // is made.
                              if (q != last)
                                  paired_location_move(size.nresp, p.items[q], p.items[last], p.theta.data(), col,
                                                       col_last, kTuning.location.scale, kTuning.location.prior_var,
                                                       w.loglik, *w.pool);
                          });
    update_raters(size, data, s, files);
    update_modes(size, data, s, files);
    write_monitored_line(files.theta, p.theta, files.monitored);
}

}  // namespace ratermode
