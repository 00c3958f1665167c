/*
 * Updates the examinees in parallel blocks, each with scratch buffers of its own. For one examinee
 * the latent ratings are drawn first and written into the response row, and the proficiency move
 * then weighs that whole row. The draw also hands over the probability of the rating it picked,
 * which becomes the current side of the move. The log probabilities at the kept proficiency go
 * back into the shared cache.
 */
#include "examinee_phase.hpp"

#include <cmath>
#include <vector>

#include "metropolis.hpp"
#include "pcm.hpp"

namespace hrm {

namespace {

struct Scratch {
    std::vector<double> prob, weight, cum;  // maxncat each
    std::vector<double> p_drawn;            // nlatent: P(drawn rating) at the current proficiency
    std::vector<double> l_cur, l_new;       // nitem: log P at the current and the proposed proficiency
};

// The draw of the latent rating of answer a (item q) at proficiency theta.
int draw_latent(const Quest& item, double theta, const ScoringTables& t, int a, double u, Scratch& w,
                double& p_drawn) {
    latent_distribution(item, theta, t, a, w.prob.data(), w.weight.data(), w.cum.data());
    // The search has no bound of its own: it ends because the last entry of cum is exactly 1,
    // which needs u to be at most 1.
    const int k = first_reaching(w.cum.data(), u);
    p_drawn = w.prob[k];
    return k;
}

void one_examinee(const ExamineeModel& m, const ScoringTables& t, const ExamineeVariates& v, int e, double* theta,
                  int* resp, ResponseLogLik& ll, Scratch& w) {
    int* row = resp + static_cast<long>(e) * m.nitem;
    const double th = theta[e];
    for (int q = 0; q < m.nlatent; ++q)
        row[q] = draw_latent(m.items[q], th, t, e * m.nlatent + q, v.u_latent[static_cast<std::size_t>(e) * m.nlatent + q],
                             w, w.p_drawn[q]);

    // The proficiency move. The current side of a latent item is the
    // probability the draw just computed at th (prob_calc gives pcm's very
    // entry); of another item, the value the item moves left.
    const long nresp = ll.nresp;
    // One examinee's entries lie nresp apart, so different examinees write different elements and
    // the blocks do not collide.
    double* carried = ll.value.data() + e;  // item i's entry at i * nresp
    const char* valid = ll.valid.data();
    double* l_cur = w.l_cur.data();
    for (int i = 0; i < m.nitem; ++i) {
        const Quest& item = m.items[i];
        // A missing response leaves l_cur[i] as an earlier examinee set it, so the move and the
        // write-back below must skip the same items.
        if (row[i] == item.ncat)
            continue;
        // The cached value of a latent item belongs to the rating held before this draw, so it is
        // not used here even when its column is valid.
        if (i < m.nlatent)
            l_cur[i] = std::log(w.p_drawn[i]);
        else if (valid[i])
            l_cur[i] = carried[i * nresp];
        else
            l_cur[i] = std::log(prob_calc(item, th, row[i]));
    }
    const bool accepted = proficiency_move(m.nitem, m.items, theta[e], m.pop_mean, m.pop_var, row, m.theta_scale,
                                           v.z_theta[e], v.u_theta[e], l_cur, w.l_new.data());
    // l_new was computed at the candidate and l_cur at the old proficiency, so the cache follows
    // whichever one theta now holds.
    const double* keep = accepted ? w.l_new.data() : l_cur;
    for (int i = 0; i < m.nitem; ++i)
        if (row[i] != m.items[i].ncat)
            carried[i * nresp] = keep[i];
}

}  // namespace

void latent_distribution(const Quest& item, double theta, const ScoringTables& t, int a, double* P, double* W,
                         double* C) {
    const int ncat = item.ncat;
    const int K = t.maxncat;
    pcm(item, theta, P);
    const long* at = t.at.data() + t.first[a];
    const int nat = t.first[a + 1] - t.first[a];
    double S = 0.0;
    for (int c = 0; c < ncat; ++c) {
        // Stored indices point at row 0 of their table, so moving the base by c * K reaches row c
        // in all of them: with K = 4, index 35 and c = 1 read element 39, which is table 2, row 1,
        // score 3.
        const double* row = t.norm.data() + c * K;
        double wc = 1.0;
        for (int i = 0; i < nat; ++i)
            wc *= row[at[i]];
        wc *= P[c];
        W[c] = wc;
        S += wc;
    }
    // The last entry is set rather than summed, since rounding could leave it just below 1 and let
    // the search run past the end. Weights 1, 2, 1 give 0.25, 0.75, 1.
    C[ncat - 1] = 1.0;
    C[0] = W[0] / S;
    for (int c = 1; c <= ncat - 2; ++c)
        C[c] = W[c] / S + C[c - 1];
}

bool proficiency_move(int nitem, const Quest* items, double& theta, double mean, double var, const int* resp,
                      double scale, double z, double u, const double* l_cur, double* l_new) {
    const double c = theta + scale * z;
    double sum_cur = 0.0;
    double sum_new = 0.0;
    for (int i = 0; i < nitem; ++i) {
        if (resp[i] == items[i].ncat)
            continue;
        l_new[i] = std::log(prob_calc(items[i], c, resp[i]));
        sum_cur += l_cur[i];
        sum_new += l_new[i];
    }
    const double dc = c - mean;
    const double dt = theta - mean;
    // The log of the posterior ratio; the normal constant cancels, and the symmetric proposal adds
    // no term. With mean 0, var 1, equal likelihoods and a step from 1 to 0, r = 0 + 0.5, so
    // exp(r) is about 1.65 and the candidate is accepted for any u below 1.
    const double r = (-(dc * dc) * 0.5 / var) + sum_new - sum_cur - (-(dt * dt) * 0.5 / var);
    if (!accepts(r, u))
        return false;
    theta = c;
    return true;
}

void examinee_phase(const ExamineeModel& m, const ScoringTables& t, const ExamineeVariates& v, double* theta,
                    int* resp, ResponseLogLik& ll, WorkerPool& pool) {
    for_blocks(pool, m.nresp, [&](int begin, int end) {
        // Allocated once per block and reused by its examinees; sharing it between blocks would
        // mix their draws.
        Scratch w;
        w.prob.assign(static_cast<std::size_t>(t.maxncat), 0.0);
        w.weight.assign(w.prob.size(), 0.0);
        w.cum.assign(w.prob.size(), 0.0);
        w.p_drawn.assign(static_cast<std::size_t>(m.nlatent), 0.0);
        w.l_cur.assign(static_cast<std::size_t>(m.nitem), 0.0);
        w.l_new.assign(w.l_cur.size(), 0.0);
        for (int e = begin; e < end; ++e)
            one_examinee(m, t, v, e, theta, resp, ll, w);
    });
    // Raised only after the parallel pass, because the examinees read these flags; raised earlier,
    // they would pass off an outdated column as current.
    for (char& f : ll.valid)
        f = 1;
}

}  // namespace hrm
