// Moves of the fast-mixing mode that sum the latent ideal ratings out. An
// answer's ratings say, for each ideal rating c, how likely they are:
//   e(c) = prod over the answer's raters of T(c, x) / sum_{x' < ncat} T(c, x'),
// and the answer's probability given the parameters is m = sum_c P(c | theta) e(c)
// with P the partial credit probabilities. Every move here is judged on these
// sums, so none of them needs (or draws) the latent ideal ratings. A
// multiple-choice answer x is the evidence e(c) = [c == x]; a missing answer
// is e(c) = 1 for every c.
#pragma once

#include <cmath>
#include <initializer_list>
#include <vector>

#include "adapt.hpp"
#include "ratings.hpp"
#include "records.hpp"
#include "worker_pool.hpp"

namespace hrm {

// Per (examinee, item) answer, width entries each: the evidence e, the
// partial credit probabilities P at the current parameters, and log m.
struct Answers {
    int nresp = 0, nitem = 0, width = 0;  // width: the largest category count
    std::vector<double> e, p, logm;
    std::size_t at(int r, int q) const { return static_cast<std::size_t>(r) * nitem + q; }
    double* e_at(int r, int q) { return e.data() + at(r, q) * width; }
    const double* e_at(int r, int q) const { return e.data() + at(r, q) * width; }
    double* p_at(int r, int q) { return p.data() + at(r, q) * width; }
    const double* p_at(int r, int q) const { return p.data() + at(r, q) * width; }
};
// Evidence 1 everywhere (no rating yet); fill_answers before the first move.
Answers make_answers(int nresp, int nitem, int width);

// An answer's log m: log sum_c p[c] e[c].
inline double log_m(const double* p, const double* e, int ncat) {
    double m = 0.0;
    for (int c = 0; c < ncat; ++c)
        m += p[c] * e[c];
    return std::log(m);
}

// P and log m of every answer at these items and proficiencies.
void fill_answers(Answers& a, const Quest* items, const double* theta);

// Scratch of the moves: candidate P and log m of up to `answers` answers.
struct MoveScratch {
    std::vector<double> p, logm;
};
MoveScratch make_move_scratch(int answers, int width);

// Random walk of examinee r's proficiency with the given scale under the
// normal(mean, var) population, with the proposal's normal z and the
// acceptance uniform u drawn ahead (the walk draws nothing, so examinees can
// walk on several threads); w needs room for one examinee's answers. True
// when accepted.
bool collapsed_theta(const Quest* items, int r, double& theta, double mean, double var, Answers& a, double scale,
                     double z, double u, MoveScratch& w);

// The item moves judge a candidate on every examinee's answer: the
// examinees' terms run in blocks on the pool's threads, and their sum is
// formed in examinee order, so no result depends on the number of threads.

// Location of item qa + d, of its partner qb - d (the sum of the locations
// is kept), normal(0, prior_var) prior on the moved location only; one
// rnorm, one uniform.
bool collapsed_location_pair(Quest* items, int qa, int qb, const double* theta, Answers& a, double scale,
                             double prior_var, MoveScratch& w, WorkerPool& pool);

// Location of item q + d with its own normal(0, prior_var) prior; one rnorm,
// one uniform.
bool collapsed_location(Quest* items, int q, const double* theta, Answers& a, double scale, double prior_var,
                        MoveScratch& w, WorkerPool& pool);

// Steps j and j + 1 of item q move by +d and -d for j = 0..ncat-3 in turn
// (the sum of the steps is kept, and adjacent steps, which trade against
// each other when a category is rare, move along their ridge);
// normal(0, prior_var) prior on every step but the last. scales[j] is step
// pair j's scale, adapted in sweep it. Per pair one rnorm, one uniform.
void collapsed_step_pairs(Quest* items, int q, const double* theta, Answers& a, double* scales, double prior_var,
                          int it, const AdaptPlan& plan, MoveScratch& w, WorkerPool& pool);

// The rated answers of a run with their ratings and the raters' kernels
// normalised over each rated item's categories: what the moves of raters
// (and modes) need to judge a candidate kernel on the answers it changes.
// Rated item q is item q of Answers. Answer i = r * nrated + q; its ratings
// are (rater_of[j], score_of[j]) for j in from[i] .. from[i + 1] - 1.
struct RatedAnswers {
    int nresp = 0, nrated = 0, nrater = 0, width = 0;
    std::vector<int> ncat;  // of each rated item
    std::vector<int> from, rater_of, score_of;
    std::vector<double> norm;             // (q, k): kernel of rater k on item q, rows normalised, width x width
    std::vector<double> cand;             // the same for a candidate
    std::vector<std::vector<int>> answers_of;  // rater k: the answers k rated, ascending
    std::vector<double> new_e, new_logm;  // a candidate's evidence and log m
    std::vector<int> touched;             // the answers a candidate changes
    std::vector<char> judged;             // per answer: whether the candidate being formed judges it
};

// The answers of the ratings, every kernel table 0 until set_kernel.
RatedAnswers make_rated_answers(const Ratings& ratings, int width);

inline double* kernel_rows(RatedAnswers& a, std::vector<double>& table, int q, int k) {
    return table.data() + (static_cast<std::size_t>(q) * a.nrater + k) * a.width * a.width;
}
// Row-normalised kernel T (over item q's categories) into the current
// (table = norm) or candidate (table = cand) tables of (q, k).
void set_kernel(RatedAnswers& a, std::vector<double>& table, int q, int k, const Mat<double>& T);

// Evidence of every rated answer from the current tables.
void rebuild_evidence(RatedAnswers& ra, Answers& a);

// Candidate evidence and log m of rated answer i (examinee r, item q),
// with the candidate tables for the raters changed(q, k) picks and P from
// p (an Answers::p layout) or the current one. Writes answer i's entries
// alone, so answers are judged on several threads at once.
template <typename Changed>
void candidate_answer(RatedAnswers& ra, const Answers& a, Changed changed, const double* p, int i) {
    const int w = ra.width;
    const int r = i / ra.nrated, q = i % ra.nrated;
    double* e = ra.new_e.data() + static_cast<std::size_t>(i) * w;
    const int ncat = ra.ncat[q];
    for (int c = 0; c < ncat; ++c)
        e[c] = 1.0;
    for (int j = ra.from[i]; j < ra.from[i + 1]; ++j) {
        const int k = ra.rater_of[j];
        const double* rows = kernel_rows(ra, changed(q, k) ? ra.cand : ra.norm, q, k);
        const int x = ra.score_of[j];
        for (int c = 0; c < ncat; ++c)
            e[c] *= rows[c * w + x];
    }
    const double* pi = p != nullptr ? p + a.at(r, q) * a.width : a.p_at(r, q);
    ra.new_logm[i] = log_m(pi, e, ncat);
}

// Answer i's candidate kept for take_candidate; returns its change of log m.
inline double keep_answer(RatedAnswers& ra, const Answers& a, int i) {
    ra.touched.push_back(i);
    return ra.new_logm[i] - a.logm[a.at(i / ra.nrated, i % ra.nrated)];
}

// Whether answer i has a rating by a rater whose kernel changed(q, k) says
// is a candidate.
template <typename Changed>
bool answer_changes(const RatedAnswers& ra, Changed changed, int i) {
    const int q = i % ra.nrated;
    for (int j = ra.from[i]; j < ra.from[i + 1]; ++j)
        if (changed(q, ra.rater_of[j]))
            return true;
    return false;
}

// Log-m difference of every answer with a rater whose kernel changed(q, k)
// says is a candidate (with `p` given, at that P for every rated answer);
// the candidates are kept for take_candidate. The answers' candidates are
// formed in blocks on the pool's threads and their differences added in
// answer order.
template <typename Changed>
double candidate_delta(RatedAnswers& ra, const Answers& a, Changed changed, WorkerPool& pool,
                       const double* p = nullptr) {
    ra.touched.clear();
    double d = 0.0;
    for_blocks_in_order(
        pool, ra.nresp * ra.nrated,
        [&](int begin, int end) {
            for (int i = begin; i < end; ++i) {
                ra.judged[i] = answer_changes(ra, changed, i);
                if (ra.judged[i])
                    candidate_answer(ra, a, changed, p, i);
            }
        },
        [&](int begin, int end) {
            double s = d;
            for (int i = begin; i < end; ++i)
                if (ra.judged[i])
                    s += keep_answer(ra, a, i);
            d = s;
        });
    return d;
}

// The same for a move that changes only the kernels of the given raters:
// visits just the answers they rated, rater by rater, each answer once (with
// the first of the raters who rated it).
template <typename Changed>
double candidate_delta_of(RatedAnswers& ra, const Answers& a, Changed changed, std::initializer_list<int> raters,
                          WorkerPool& pool) {
    ra.touched.clear();
    double d = 0.0;
    for (const int* k = raters.begin(); k != raters.end(); ++k) {
        const std::vector<int>& list = ra.answers_of[*k];
        // Answer i was visited with an earlier rater of the list who rated it.
        auto visited = [&](int i) {
            for (int j = ra.from[i]; j < ra.from[i + 1]; ++j)
                for (const int* e = raters.begin(); e != k; ++e)
                    if (ra.rater_of[j] == *e)
                        return true;
            return false;
        };
        for_blocks_in_order(
            pool, static_cast<int>(list.size()),
            [&](int begin, int end) {
                for (int t = begin; t < end; ++t) {
                    ra.judged[list[t]] = !visited(list[t]);
                    if (ra.judged[list[t]])
                        candidate_answer(ra, a, changed, nullptr, list[t]);
                }
            },
            [&](int begin, int end) {
                double s = d;
                for (int t = begin; t < end; ++t)
                    if (ra.judged[list[t]])
                        s += keep_answer(ra, a, list[t]);
                d = s;
            });
    }
    return d;
}

// The accepted candidate's tables, evidence and log m become current.
template <typename Changed>
void take_candidate(RatedAnswers& ra, Answers& a, Changed changed) {
    const int w = ra.width;
    for (int q = 0; q < ra.nrated; ++q)
        for (int k = 0; k < ra.nrater; ++k)
            if (changed(q, k)) {
                const double* from = kernel_rows(ra, ra.cand, q, k);
                double* to = kernel_rows(ra, ra.norm, q, k);
                for (int e = 0; e < w * w; ++e)
                    to[e] = from[e];
            }
    for (int i : ra.touched) {
        const int r = i / ra.nrated, q = i % ra.nrated;
        const double* from = ra.new_e.data() + static_cast<std::size_t>(i) * w;
        double* to = a.e_at(r, q);
        for (int c = 0; c < ra.ncat[q]; ++c)
            to[c] = from[c];
        a.logm[a.at(r, q)] = ra.new_logm[i];
    }
}

// 1 / (mean over the rated answers of the variance of the ideal rating
// under the current P): how far an item location or a proficiency moves
// per unit of a common shift of the rating kernels.
double level_slope(const RatedAnswers& ra, const Answers& a);

}  // namespace hrm
