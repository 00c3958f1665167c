/*
 * Runs the examinee phase of a sweep on storage kept between sweeps, filling the scoring tables
 * from the current kernels before the phase reads them.
 */
#include "examinee_sweep.hpp"

#include <utility>

namespace hrm {

ExamineeWork make_examinee_work(int nresp, int nitem, ScoringTables scoring) {
    ExamineeWork w;
    w.scoring = std::move(scoring);
    w.loglik = make_response_loglik(nresp, nitem);
    w.pool = make_worker_pool(1);  // a run with --threads N replaces it
    return w;
}

void examinee_sweep(const ExamineeModel& m, const Mat<double>* kernels, double* theta, int* resp, ExamineeWork& w) {
    fill_scoring_tables(w.scoring, kernels);
    // Drawn before the phase starts, so the split of examinees over threads cannot reorder the
    // random stream.
    draw_examinee_variates(m.nresp, m.nlatent, w.variates);
    examinee_phase(m, w.scoring, w.variates, theta, resp, w.loglik, *w.pool);
}

}  // namespace hrm
