/*
 * Metropolis moves of proficiencies, item locations and item steps, judged on answer probabilities
 * with the ideal ratings summed out, plus the set-up of the tables they use. Each move computes
 * candidate P and log m into MoveScratch, compares log m with the current values in Answers, and
 * copies the scratch over only when accepted. Answers must therefore match the current parameters
 * before a move: rebuild_evidence refreshes the evidence from the kernels, and fill_answers then
 * refreshes P and log m.
 */
#include "collapsed.hpp"

#include <cmath>

#include "metropolis.hpp"
#include "pcm.hpp"
#include "random.hpp"

namespace hrm {

RatedAnswers make_rated_answers(const Ratings& ratings, int width) {
    RatedAnswers a;
    a.nresp = ratings.nexaminee;
    a.nrated = ratings.nitem();
    a.nrater = ratings.nrater;
    a.width = width;
    a.ncat = ratings.ncat;
    const int n = a.nresp * a.nrated;
    // Offsets need one entry more than there are answers, so that from[i + 1] also ends the last
    // one. With 2 ratings for answer 0 and 1 for answer 1, from starts 0, 2, 3. This relies on the
    // second callback running after an answer's ratings, with answers in index order.
    a.from.assign(n + 1, 0);
    a.answers_of.resize(a.nrater);
    for_each_answer(
        ratings,
        [&](const Rating& g) {
            a.answers_of[g.rater].push_back(g.examinee * a.nrated + g.item);
            a.rater_of.push_back(g.rater);
            a.score_of.push_back(g.score);
        },
        [&](int e, int q) { a.from[e * a.nrated + q + 1] = static_cast<int>(a.rater_of.size()); });
    a.norm.assign(static_cast<std::size_t>(a.nrated) * a.nrater * width * width, 0.0);
    a.cand = a.norm;
    a.new_e.assign(static_cast<std::size_t>(n) * width, 0.0);
    a.new_logm.assign(n, 0.0);
    a.judged.assign(n, 0);
    return a;
}

Answers make_answers(int nresp, int nitem, int width) {
    Answers a;
    a.nresp = nresp;
    a.nitem = nitem;
    a.width = width;
    const std::size_t n = static_cast<std::size_t>(nresp) * nitem;
    // With evidence 1 an answer's m is the sum of its probabilities, 1, so log m = 0 already fits
    // an unrated answer; P is still 0 and needs fill_answers.
    a.e.assign(n * width, 1.0);
    a.p.assign(n * width, 0.0);
    a.logm.assign(n, 0.0);
    return a;
}

void fill_answers(Answers& a, const Quest* items, const double* theta) {
    for (int r = 0; r < a.nresp; ++r)
        for (int q = 0; q < a.nitem; ++q) {
            pcm(items[q], theta[r], a.p_at(r, q));
            a.logm[a.at(r, q)] = log_m(a.p_at(r, q), a.e_at(r, q), items[q].ncat);
        }
}

MoveScratch make_move_scratch(int answers, int width) {
    MoveScratch w;
    w.p.assign(static_cast<std::size_t>(answers) * width, 0.0);
    w.logm.assign(answers, 0.0);
    return w;
}

namespace {

// Candidate P and log m of item q's answers in w (slot s: answers
// s * nresp ..), and the candidate's log-m sum minus the current one, in
// examinee order.
double item_delta(const Quest& cand, int q, const double* theta, const Answers& a, MoveScratch& w, int slot,
                  WorkerPool& pool) {
    // Slot 0 uses scratch answers 0..nresp-1 and slot 1 the next nresp, so two items' candidates
    // can wait side by side for one decision.
    const std::size_t first = static_cast<std::size_t>(slot) * a.nresp;
    double* logm = w.logm.data() + first;
    double d = 0.0;
    for_blocks_in_order(
        pool, a.nresp,
        [&](int begin, int end) {
            for (int r = begin; r < end; ++r) {
                double* p = w.p.data() + (first + r) * a.width;
                pcm(cand, theta[r], p);
                logm[r] = log_m(p, a.e_at(r, q), cand.ncat);
            }
        },
        [&](int begin, int end) {
            // The running sum carries on from the previous block instead of adding up block
            // subtotals, so rounding does not depend on where blocks begin and end.
            double s = d;
            for (int r = begin; r < end; ++r)
                s += logm[r] - a.logm[a.at(r, q)];
            d = s;
        });
    return d;
}

// Copies an accepted candidate from its slot into the current tables. It must follow item_delta
// for the same item and slot, before another candidate overwrites that slot.
void take_item(int q, int ncat, Answers& a, const MoveScratch& w, int slot) {
    for (int r = 0; r < a.nresp; ++r) {
        const std::size_t i = static_cast<std::size_t>(slot) * a.nresp + r;
        const double* from = w.p.data() + i * a.width;
        double* to = a.p_at(r, q);
        for (int c = 0; c < ncat; ++c)
            to[c] = from[c];
        a.logm[a.at(r, q)] = w.logm[i];
    }
}

}  // namespace

// Changes only theta and examinee r's entries of a, and on rejection neither. The scratch is
// overwritten in both cases, so walks running at the same time each need their own.
bool collapsed_theta(const Quest* items, int r, double& theta, double mean, double var, Answers& a, double scale,
                     double z, double u, MoveScratch& w) {
    const double c = theta + scale * z;
    double d = 0.0;
    for (int q = 0; q < a.nitem; ++q) {
        double* p = w.p.data() + static_cast<std::size_t>(q) * a.width;
        pcm(items[q], c, p);
        w.logm[q] = log_m(p, a.e_at(r, q), items[q].ncat);
        d += w.logm[q] - a.logm[a.at(r, q)];
    }
    const double dc = c - mean;
    const double dt = theta - mean;
    // The log ratio adds the change of the normal log density to the change of log m. With mean 0
    // and var 1, a step from theta 1 to 0 gains 0.5 from the population term.
    if (!accepts(d - dc * dc * 0.5 / var + dt * dt * 0.5 / var, u))
        return false;
    theta = c;
    for (int q = 0; q < a.nitem; ++q) {
        const double* from = w.p.data() + static_cast<std::size_t>(q) * a.width;
        double* to = a.p_at(r, q);
        for (int k = 0; k < items[q].ncat; ++k)
            to[k] = from[k];
        a.logm[a.at(r, q)] = w.logm[q];
    }
    return true;
}

// The items qa and qb must differ: their log-m changes are added as those of separate answers, and
// each is written back from its own slot. Both candidates are copies, so a rejection needs no
// undoing.
bool collapsed_location_pair(Quest* items, int qa, int qb, const double* theta, Answers& a, double scale,
                             double prior_var, MoveScratch& w, WorkerPool& pool) {
    const double d = scale * rnorm();
    Quest ca = items[qa];
    Quest cb = items[qb];
    ca.beta = items[qa].beta + d;
    cb.beta = items[qb].beta - d;
    const double ratio = item_delta(ca, qa, theta, a, w, 0, pool) + item_delta(cb, qb, theta, a, w, 1, pool) -
                         ca.beta * ca.beta * 0.5 / prior_var + items[qa].beta * items[qa].beta * 0.5 / prior_var;
    if (!metropolis_accept(ratio))
        return false;
    items[qa].beta = ca.beta;
    items[qb].beta = cb.beta;
    take_item(qa, ca.ncat, a, w, 0);
    take_item(qb, cb.ncat, a, w, 1);
    return true;
}

bool collapsed_location(Quest* items, int q, const double* theta, Answers& a, double scale, double prior_var,
                        MoveScratch& w, WorkerPool& pool) {
    Quest cand = items[q];
    cand.beta = items[q].beta + scale * rnorm();
    const double ratio = item_delta(cand, q, theta, a, w, 0, pool) - cand.beta * cand.beta * 0.5 / prior_var +
                         items[q].beta * items[q].beta * 0.5 / prior_var;
    if (!metropolis_accept(ratio))
        return false;
    items[q].beta = cand.beta;
    take_item(q, cand.ncat, a, w, 0);
    return true;
}

void collapsed_step_pairs(Quest* items, int q, const double* theta, Answers& a, double* scales, double prior_var,
                          int it, const AdaptPlan& plan, MoveScratch& w, WorkerPool& pool) {
    Quest& item = items[q];
    // An item with ncat categories has steps 0..ncat-2, so last is the index of its final step.
    // With ncat = 4 the pairs are (0, 1) and (1, 2); with ncat = 2 there is no pair and nothing is
    // drawn.
    const int last = item.ncat - 2;
    for (int j = 0; j < last; ++j) {
        const double d = scales[j] * rnorm();
        const double g0 = item.gamma[j];
        const double g1 = item.gamma[j + 1];
        // The item is changed in place, so each later pair starts from the outcome of the earlier
        // ones; step j + 1 of this pair is step j of the next.
        item.gamma[j] = g0 + d;
        item.gamma[j + 1] = g1 - d;
        double ratio = item_delta(item, q, theta, a, w, 0, pool) - item.gamma[j] * item.gamma[j] * 0.5 / prior_var +
                       g0 * g0 * 0.5 / prior_var;
        if (j + 1 != last)  // the last step carries no prior
            ratio += -item.gamma[j + 1] * item.gamma[j + 1] * 0.5 / prior_var + g1 * g1 * 0.5 / prior_var;
        const bool ok = metropolis_accept(ratio);
        if (ok) {
            take_item(q, item.ncat, a, w, 0);
        } else {
            // Restoring the saved values, rather than undoing d by arithmetic, brings back exactly
            // the steps that the current P and log m were computed from.
            item.gamma[j] = g0;
            item.gamma[j + 1] = g1;
        }
        adapt_scale(scales[j], ok ? 1.0 : 0.0, it, plan);
    }
}

// Each row is divided by its sum over the first ncat columns, which must be above 0: 2, 1, 1
// becomes 0.5, 0.25, 0.25. Rows are read with stride T.ncol but written with stride width, and
// entries past ncat are left alone.
void set_kernel(RatedAnswers& a, std::vector<double>& table, int q, int k, const Mat<double>& T) {
    const int ncat = a.ncat[q];
    const int w = a.width;
    double* out = kernel_rows(a, table, q, k);
    for (int c = 0; c < ncat; ++c) {
        const double* row = T.elem + c * T.ncol;
        double sum = 0.0;
        for (int x = 0; x < ncat; ++x)
            sum += row[x];
        for (int x = 0; x < ncat; ++x)
            out[c * w + x] = row[x] / sum;
    }
}

// Starts each rated answer at 1 and multiplies in one kernel column entry per rating: two ratings
// with 0.5 and 0.2 at category c give 0.1. Log m is not updated here, so it is stale until
// fill_answers runs.
void rebuild_evidence(RatedAnswers& ra, Answers& a) {
    const int w = ra.width;
    for (int r = 0; r < ra.nresp; ++r)
        for (int q = 0; q < ra.nrated; ++q) {
            const int i = r * ra.nrated + q;
            double* e = a.e_at(r, q);
            for (int c = 0; c < ra.ncat[q]; ++c)
                e[c] = 1.0;
            for (int j = ra.from[i]; j < ra.from[i + 1]; ++j) {
                const double* rows = kernel_rows(ra, ra.norm, q, ra.rater_of[j]);
                for (int c = 0; c < ra.ncat[q]; ++c)
                    e[c] *= rows[c * w + ra.score_of[j]];
            }
        }
}

double level_slope(const RatedAnswers& ra, const Answers& a) {
    double v = 0.0;
    for (int r = 0; r < ra.nresp; ++r)
        for (int q = 0; q < ra.nrated; ++q) {
            const double* p = a.p_at(r, q);
            double m1 = 0.0, m2 = 0.0;
            for (int c = 0; c < ra.ncat[q]; ++c) {
                m1 += c * p[c];
                m2 += c * c * p[c];
            }
            // Variance as mean square minus squared mean. If every answer has two categories at
            // probability 0.5, each adds 0.5 - 0.25 = 0.25 and the result is 4.
            v += m2 - m1 * m1;
        }
    v /= static_cast<double>(ra.nresp) * ra.nrated;
    // Without spread in the ideal ratings the reciprocal has no finite value, so 1 is returned
    // instead.
    return v > 0.0 ? 1.0 / v : 1.0;
}

}  // namespace hrm
