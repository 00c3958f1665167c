/*
 * Puts one answer through the examinee phase's table code: the ratings become entry 0 of fresh
 * scoring tables, the kernels fill them, and the draw then reads the cumulative weights left in
 * the caller's scratch.
 */
#include "latent_rating.hpp"

#include <cstdlib>
#include <vector>

#include "examinee_phase.hpp"
#include "scoring_tables.hpp"

namespace hrm {

LatentWork make_latent_work(int maxncat) {
    LatentWork w;
    // A negative maxncat counts as 0, since the cast would turn it into a huge size.
    w.weight.assign(static_cast<std::size_t>(maxncat > 0 ? maxncat : 0), 0.0);
    w.cum.assign(w.weight.size(), 0.0);
    return w;
}

void latent_cumulative(const Quest& item, double theta, const Mat<double>* kernels, const int* ratings,
                       int nratings, LatentWork& work) {
    // The answer as the one entry of scoring tables over these kernels.
    ScoringTables t = make_scoring_tables(item.ncat, nratings);
    // With ncat 4 and ratings 2, 4, 0, only raters 0 and 2 are added.
    for (int r = 0; r < nratings; ++r)
        if (ratings[r] < item.ncat)
            add_scoring(t, r, item.ncat, ratings[r]);
    end_answer(t);
    fill_scoring_tables(t, kernels);
    std::vector<double> prob(static_cast<std::size_t>(item.ncat));
    latent_distribution(item, theta, t, 0, prob.data(), work.weight.data(), work.cum.data());
}

int draw_lat_resp(const Quest& item, double theta, const Mat<double>* kernels, const int* ratings, int nratings,
                  LatentWork& work) {
    latent_cumulative(item, theta, kernels, ratings, nratings, work);
    return first_reaching(work.cum.data(), drand48());
}

}  // namespace hrm
