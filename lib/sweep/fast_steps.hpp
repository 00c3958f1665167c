// The steps both estimators' fast-mixing sweeps take alike: the
// proficiencies' and items' collapsed moves with their adapted scales, and
// the prior and decision of a rater's (or mode's) shift or spread move.
#pragma once

#include <initializer_list>
#include <vector>

#include "adapt.hpp"
#include "collapsed.hpp"
#include "records.hpp"
#include "sweep_steps.hpp"
#include "text_io.hpp"
#include "variants.hpp"

namespace hrm {

// The prior's part of the log ratio of a shift move (normal(0, var) prior
// on the shift) or of a spread move (normal(0, var) on the log spread: the
// log-scale walk's Jacobian cancels the 1/spread of its density), cur and
// cand being the moved value before and after.
double shift_spread_prior(double ratio, bool spread, double cur, double cand, double var);

// The Metropolis decision of an adapted move (one uniform), with the
// move's scale adapted on it. True when accepted.
bool accept_adapted(double ratio, double& scale, int it, const AdaptPlan& plan);

// The decision of a move of the shift or spread of `raters` (their
// candidate kernels set in ra.cand), judged on the answers changed(q, k)
// picks: their log-m change, the prior of the moved value (cur to cand,
// normal(0, prior_var) on the shift or on the log spread), and the
// adapted decision. True when accepted; the answers' candidates are kept
// for take_candidate either way.
template <typename Changed>
bool accept_rater_candidate(RatedAnswers& ra, const Answers& a, Changed changed, std::initializer_list<int> raters,
                            WorkerPool& pool, bool spread, double cur, double cand, double prior_var, double& scale,
                            int it, const AdaptPlan& plan) {
    const double delta = candidate_delta_of(ra, a, changed, raters, pool);
    return accept_adapted(shift_spread_prior(delta, spread, cur, cand, prior_var), scale, it, plan);
}

// The normals and uniforms of the proficiencies' walks, drawn ahead of them.
struct WalkVariates {
    std::vector<double> z, u;  // examinee r's walk m at r * moves + m
};

// `moves` random walks of each examinee's proficiency, examinee r's scale
// scales[r] adapted on each. A walk takes one normal and one uniform
// whatever the state (the polar method's rejections depend on its uniforms
// alone), so every examinee's variates are drawn first in the order of the
// walks made one examinee at a time, leaving the generator as those would;
// the examinees, who share nothing they write, then walk in blocks on the
// pool's threads, each block with its own scratch.
void collapsed_proficiencies(const Quest* items, std::vector<double>& theta, double mean, double var, Answers& a,
                             double* scales, int moves, int it, const AdaptPlan& plan, WalkVariates& v,
                             WorkerPool& pool);

// Item by item: location(q) (the estimator's location move), the step
// pairs with their scales from scales[first_gamma[q]] and a normal(0,
// step_prior_var) prior, then the item's steps and location written; the
// locations' line ended.
template <typename Location>
void collapsed_items(std::vector<Quest>& items, const double* theta, Answers& a, double* scales,
                     const std::vector<int>& first_gamma, double step_prior_var, int it, const AdaptPlan& plan,
                     MoveScratch& w, WorkerPool& pool, OutFile& gamma, OutFile& beta, Location location) {
    item_loop(static_cast<int>(items.size()), items.data(), gamma, beta, [&](int q) {
        location(q);
        collapsed_step_pairs(items.data(), q, theta, a, scales + first_gamma[q], step_prior_var, it, plan, w, pool);
    });
}

// The part of the fast sweep both estimators take alike, after their joint
// moves, in this order: t.proficiency_moves walks of every proficiency;
// item by item location(q) (the estimator's location move), the step pairs
// and the item's draws; the population with its draw. Fast is the
// estimator's FastMode, Parameters its record of items, theta and the
// population. Writes files.gamma, files.beta and files.population (the
// progress line, which comes before the joint moves, is the estimator's).
template <typename Parameters, typename Fast, typename Location>
void collapsed_examinees_items(int it, Parameters& p, Fast& f, const FastTuning& t, const StepTuning& steps,
                               PopulationPrior prior, WorkerPool& pool, const SweepFiles& files, Location location) {
    collapsed_proficiencies(p.items.data(), p.theta, p.pop_mean, p.pop_var, f.a, f.scales.scale.data() + f.first_theta,
                            t.proficiency_moves, it, f.plan, f.walks, pool);
    collapsed_items(p.items, p.theta.data(), f.a, f.scales.scale.data(), f.first_gamma, steps.step_prior_var, it, f.plan,
                    f.w, pool, files.gamma, files.beta, location);
    draw_population(static_cast<int>(p.theta.size()), p.theta.data(), p.pop_mean, p.pop_var, prior,
                    files.population);
}

}  // namespace hrm
