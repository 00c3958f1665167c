#include "item_moves.hpp"

#include <cmath>
#include <cstring>

#include "metropolis.hpp"
#include "pcm.hpp"
#include "random.hpp"

namespace hrm {

namespace {

inline int response(const ItemColumn& c, int e) { return c.resp[e * c.stride]; }

// out[e] = log P(x_e | theta_e) under `item` for every present response and
// 0 for a missing one, e in [begin, end).
void candidate_terms(const Quest& item, const double* theta, const ItemColumn& r, double* out, int begin, int end) {
    for (int e = begin; e < end; ++e) {
        const int x = response(r, e);
        out[e] = x < item.ncat ? std::log(prob_calc(item, theta[e], x)) : 0.0;
    }
}

// The sum of a column's entries in examinee order. A missing response's
// entry is 0, and a sum begun at +0 is never -0, so adding it changes no
// bit: this is the sum of the present terms, without reading the responses.
double column_sum(int nresp, const double* col) {
    double s = 0.0;
    for (int e = 0; e < nresp; ++e)
        s += col[e];
    return s;
}

void candidate_column(int nresp, const Quest& item, const double* theta, const ItemColumn& r, double* out,
                      WorkerPool& pool) {
    for_blocks(pool, nresp, [&](int begin, int end) { candidate_terms(item, theta, r, out, begin, end); });
}

// The item's column at the current state, computed when not carried.
double* current_column(int nresp, const Quest& item, const double* theta, const ItemColumn& r, ResponseLogLik& ll,
                       WorkerPool& pool) {
    double* col = loglik_column(ll, r.item);
    if (!ll.valid[r.item]) {
        candidate_column(nresp, item, theta, r, col, pool);
        ll.valid[r.item] = 1;
    }
    return col;
}

void keep_candidate(int nresp, const double* cand, double* col) {
    std::memcpy(col, cand, static_cast<std::size_t>(nresp) * sizeof(double));
}

}  // namespace

bool paired_location_move(int nresp, Quest& a, Quest& b, const double* theta, ItemColumn ra, ItemColumn rb,
                          double scale, double prior_var, ResponseLogLik& ll, WorkerPool& pool) {
    const double* cur_a = current_column(nresp, a, theta, ra, ll, pool);
    const double* cur_b = current_column(nresp, b, theta, rb, ll, pool);
    Quest cand_a = a;
    Quest cand_b = b;
    const double z = rnorm();
    const double d = scale * z;
    cand_a.beta = a.beta + d;
    cand_b.beta = b.beta - d;
    double* new_a = ll.cand_a.data();
    double* new_b = ll.cand_b.data();
    double l_cur = 0.0;
    double l_new = 0.0;
    // Every present response to b, those of examinees left out included,
    // so that b's column stays whole when the move is accepted.
    for_blocks_in_order(
        pool, nresp,
        [&](int begin, int end) {
            candidate_terms(cand_a, theta, ra, new_a, begin, end);
            candidate_terms(cand_b, theta, rb, new_b, begin, end);
        },
        [&](int begin, int end) {
            double sc = l_cur, sn = l_new;  // kept in registers: the columns might alias the sums
            for (int e = begin; e < end; ++e) {
                if (response(ra, e) == a.ncat)
                    continue;
                sc += cur_a[e] + cur_b[e];
                sn += new_a[e] + new_b[e];
            }
            l_cur = sc;
            l_new = sn;
        });
    const double v = prior_var;
    const double r = (-(cand_a.beta * cand_a.beta) * 0.5 / v) + l_new - (-(a.beta * a.beta) * 0.5 / v) - l_cur;
    if (!metropolis_accept(r))
        return false;
    a.beta = cand_a.beta;
    b.beta = cand_b.beta;
    keep_candidate(nresp, new_a, loglik_column(ll, ra.item));
    keep_candidate(nresp, new_b, loglik_column(ll, rb.item));
    return true;
}

double location_log_ratio(double beta, double beta_new, double l_cur, double l_new, double prior_var) {
    const double q_cur = -(std::pow(beta, 2.0) * 0.5) / prior_var;
    const double q_new = -(std::pow(beta_new, 2.0) * 0.5) / prior_var;
    return ((q_new + l_new) - q_cur) - l_cur;
}

bool location_move(int nresp, Quest& item, const double* theta, ItemColumn r, double scale, double prior_var,
                   ResponseLogLik& ll, WorkerPool& pool) {
    const double* cur = current_column(nresp, item, theta, r, ll, pool);
    const double beta_new = rnorm() * scale + item.beta;
    Quest cand = item;
    cand.beta = beta_new;
    double* nw = ll.cand_a.data();
    double l_cur = 0.0;  // column_sum of each, both in one pass, block by block
    double l_new = 0.0;
    for_blocks_in_order(
        pool, nresp, [&](int begin, int end) { candidate_terms(cand, theta, r, nw, begin, end); },
        [&](int begin, int end) {
            double sc = l_cur, sn = l_new;  // kept in registers: the columns might alias the sums
            for (int e = begin; e < end; ++e) {
                sc += cur[e];
                sn += nw[e];
            }
            l_cur = sc;
            l_new = sn;
        });
    if (!metropolis_accept(location_log_ratio(item.beta, beta_new, l_cur, l_new, prior_var)))
        return false;
    item.beta = beta_new;
    keep_candidate(nresp, nw, loglik_column(ll, r.item));
    return true;
}

int step_moves(int nresp, Quest& q, const double* theta, ItemColumn r, double scale, double prior_var,
               ResponseLogLik& ll, WorkerPool& pool) {
    if (q.ncat <= 2)
        return 0;
    int accepted = 0;
    const int last = q.ncat - 2;  // the step that absorbs every move
    const double* cur = current_column(nresp, q, theta, r, ll, pool);
    double l_cur = column_sum(nresp, cur);
    double* nw = ll.cand_a.data();
    for (int j = 0; j < q.ncat - 2; ++j) {
        const double z = rnorm();
        const double d = scale * z;
        const double cur_j = q.gamma[j];
        const double cur_last = q.gamma[last];
        q.gamma[j] = cur_j + d;
        q.gamma[last] = cur_last - d;
        double l_new = 0.0;
        for_blocks_in_order(
            pool, nresp, [&](int begin, int end) { candidate_terms(q, theta, r, nw, begin, end); },
            [&](int begin, int end) {
                double sn = l_new;  // kept in a register: the column might alias the sum
                for (int e = begin; e < end; ++e)
                    sn += nw[e];
                l_new = sn;
            });
        const double cand_j = q.gamma[j];
        const double ratio =
            l_new + (-0.5 * (cand_j * cand_j) / prior_var) - l_cur - (-0.5 * (cur_j * cur_j) / prior_var);
        if (metropolis_accept(ratio)) {
            ++accepted;
            l_cur = l_new;
            keep_candidate(nresp, nw, loglik_column(ll, r.item));
        } else {
            q.gamma[j] = cur_j;
            q.gamma[last] = cur_last;
        }
    }
    return accepted;
}

}  // namespace hrm
