// The examinee phase of a sweep, for both estimators: for each examinee the
// latent ideal ratings of the rated items, then the random-walk move of the
// proficiency on all the examinee's responses. Every variate is drawn
// beforehand in stream order (examinee_variates.hpp), so the examinees are
// independent of each other and run in parallel blocks with the very draws,
// and the very bits, of one examinee at a time.
#pragma once

#include "examinee_variates.hpp"
#include "records.hpp"
#include "response_loglik.hpp"
#include "scoring_tables.hpp"
#include "worker_pool.hpp"

namespace hrm {

struct ExamineeModel {
    int nresp = 0;
    int nitem = 0;    // responses per examinee
    int nlatent = 0;  // items 0..nlatent-1 have latent ideal ratings
    const Quest* items = nullptr;
    double pop_mean = 0.0;
    double pop_var = 1.0;
    double theta_scale = 1.5;  // proposal scale of the proficiency move
};

// The full conditional of the latent ideal rating of answer a (an answer to
// `item`) at proficiency theta: the partial credit probabilities into prob,
// W(c) = ((1.0 * q_1(c)) * q_2(c) ...) * P(c) into weight, the q_i the
// answer's scoring raters' normalised kernel entries in ascending rater
// order, and the cumulative distribution into cum (its last entry exactly
// 1; not a number when every weight is 0). ncat doubles each.
void latent_distribution(const Quest& item, double theta, const ScoringTables& t, int a, double* prob,
                         double* weight, double* cum);

// The first c with u <= cum[c] (0 when cum[0] is not a number).
inline int first_reaching(const double* cum, double u) {
    int k = 0;
    while (u > cum[k])
        ++k;
    return k;
}

// The proficiency move of one examinee: the candidate theta + scale z under
// the normal(mean, var) population prior, on the nitem responses resp (an
// item's ncat is missing), accepted when u < exp(r). l_cur[i] holds log P
// of present response i at theta; l_new[i] receives it at the candidate.
// Returns whether it accepted (theta is then the candidate).
bool proficiency_move(int nitem, const Quest* items, double& theta, double mean, double var, const int* resp,
                      double scale, double z, double u, const double* l_cur, double* l_new);

// resp: nresp x nitem, row e examinee e's responses; columns 0..nlatent-1
// receive the drawn ideal ratings, the others are read (an item's ncat is
// missing). The latent draw of answer (e, q) is the first c with
// u <= C(c) of its full conditional, C built as the scoring tables describe;
// the proficiency move is the normal random walk theta + scale z under the
// normal population prior, accepted when u < exp(r). Leaves in ll every
// response's log probability at the accepted proficiency (every column
// valid); a column that is not valid on entry is computed afresh.
void examinee_phase(const ExamineeModel& m, const ScoringTables& t, const ExamineeVariates& v, double* theta,
                    int* resp, ResponseLogLik& ll, WorkerPool& pool);

}  // namespace hrm
