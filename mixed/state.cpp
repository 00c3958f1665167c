#include "state.hpp"

#include "random.hpp"
#include "rating_kernel.hpp"
#include "variants.hpp"

namespace mixed {

using namespace hrm;

SamplerState initial_state(const RunSize& size, const MixedData& data, Storage& storage) {
    SamplerState s;
    s.pop_mean = 0.0;
    s.pop_var = kMixedFormat.pop_var_start;

    const int k = size.maxncat;
    s.phi.assign(static_cast<std::size_t>(size.drow), 0.0);
    s.psi.assign(static_cast<std::size_t>(size.drow), 1.0);
    s.trans.resize(static_cast<std::size_t>(size.drow));
    for (int r = 0; r < size.drow; ++r) {
        s.trans[r].Mat2(storage, k, k);
        calc_trans(k, s.phi[r], s.psi[r], kNoMode, s.trans[r]);
    }

    s.items.resize(static_cast<std::size_t>(size.nitem));
    for (int i = 0; i < size.nitem; ++i) {
        Quest& q = s.items[i];
        q.SetNcat(storage, i < size.nquest ? size.ncat[i] : 2);
        for (int j = 0; j < q.ncat - 1; ++j)
            q.gamma[j] = 0.0;
        q.beta = 0.0;
    }

    s.theta.resize(static_cast<std::size_t>(size.nresp));
    for (int e = 0; e < size.nresp; ++e)
        s.theta[e] = rnorm();

    // The rated columns are drawn by the first sweep before anything reads them.
    s.latmat.Mat2(storage, size.nresp, size.nitem);
    for (int e = 0; e < size.nresp; ++e) {
        int* row = s.latmat.elem + static_cast<long>(e) * size.nitem;
        for (int q = 0; q < size.nquest; ++q)
            row[q] = 0;
        for (int j = 0; j < size.nmc; ++j)
            row[size.nquest + j] = data.mc_answers.elem[static_cast<long>(e) * size.nmc + j];
    }

    // Rater r's kernel is trans[r]; a rating of n or more is missing.
    s.scoring = make_scoring_tables(k, size.drow);
    for (int e = 0; e < size.nresp; ++e)
        for (int q = 0; q < size.nquest; ++q) {
            const int* ratings = data.ratings.elem + (static_cast<long>(e) * size.nquest + q) * size.drow;
            for (int r = 0; r < size.drow; ++r)
                if (ratings[r] < size.ncat[q])
                    add_scoring(s.scoring, r, size.ncat[q], ratings[r]);
            end_answer(s.scoring);
        }
    s.loglik = make_response_loglik(size.nresp, size.nitem);
    for (int r = 0; r < size.drow; ++r)
        s.rated_rows.push_back(make_rated_rows(data.rater_ratings[r], size.ncat.data()));
    s.pool = make_worker_pool(1);  // a run with --threads N replaces it

    s.rater_work = make_rater_work(storage, s.items.data(), size.nquest);
    s.regression = make_regression_draw(size.drow, size.dcol);
    return s;
}

}  // namespace mixed
