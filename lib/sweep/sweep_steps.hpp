// The steps every estimator's sweep takes alike, in both samplers: the
// progress line, the examinee phase, the item loop that writes each item's
// draws as they become final, and the population with its draw. The
// estimators differ in the location move (a parameter) and in what follows.
#pragma once

#include "draw_lines.hpp"
#include "examinee_sweep.hpp"
#include "item_moves.hpp"
#include "text_io.hpp"
#include "updates.hpp"
#include "variants.hpp"

namespace hrm {

// The files the shared steps write: the log's progress line, the steps and
// locations, the population's draw (variance, then mean).
struct SweepFiles {
    OutFile& log;
    OutFile& gamma;
    OutFile& beta;
    OutFile& population;
};

// Item by item: moves(q) (the estimator's location and step moves), then
// the item's steps and location written; the locations' line ended.
template <typename Moves>
void item_loop(int nitem, const Quest* items, OutFile& gamma, OutFile& beta, Moves moves) {
    for (int q = 0; q < nitem; ++q) {
        moves(q);
        write_steps_line(gamma, steps_of(items[q]));
        write_tab_entry(beta, items[q].beta);
    }
    end_line(beta);
}

// The population step of the proficiencies and its draw.
inline void draw_population(int nresp, const double* theta, double& mean, double& var, PopulationPrior prior,
                            OutFile& out) {
    update_var(nresp, theta, mean, var, prior);
    write_pair(out, var, mean);
}

// The first part of the default sweep, in this order: the progress line;
// the latent ideal ratings of items 0..nquest-1, then the proficiency,
// examinee by examinee; item by item location(q, column) (the estimator's
// location move), the step moves and the item's draws; the population.
// Parameters is the estimator's record of items, theta, the population,
// the kernels and latmat (nresp x nitem).
template <typename Parameters, typename Location>
void sweep_examinees_items(int it, int nquest, Parameters& p, const StepTuning& t, PopulationPrior prior,
                           ExamineeWork& w, const SweepFiles& files, Location location) {
    const int nresp = static_cast<int>(p.theta.size()), nitem = static_cast<int>(p.items.size());
    write_progress_line(files.log, it);
    examinee_sweep({nresp, nitem, nquest, p.items.data(), p.pop_mean, p.pop_var, t.theta_scale}, p.trans.data(),
                   p.theta.data(), p.latmat.elem, w);
    // The item moves read the log probabilities the examinee phase left.
    item_loop(nitem, p.items.data(), files.gamma, files.beta, [&](int q) {
        const ItemColumn col{p.latmat.elem + q, nitem, q};
        location(q, col);
        step_moves(nresp, p.items[q], p.theta.data(), col, t.step_scale, t.step_prior_var, w.loglik, *w.pool);
    });
    draw_population(nresp, p.theta.data(), p.pop_mean, p.pop_var, prior, files.population);
}

}  // namespace hrm
