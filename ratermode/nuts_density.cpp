#include "nuts_density.hpp"

#include "rater_moves.hpp"
#include "rating_kernel.hpp"

namespace ratermode {

namespace {

hrm::ModelRefs refs_of(Parameters& p) {
    return {p.theta.data(), &p.pop_mean, &p.pop_var, p.items.data(), p.phi.data(), p.psi.data(),
            p.mode_shift.data(), p.mode_spread.data()};
}

hrm::RaterGroup density_group(RaterGroup g) { return {g.first, g.absorbing - g.first + 1}; }

}  // namespace

hrm::CollapsedDensity make_nuts_density(const RunSize& size, const RaterData& data, bool noncentred,
                                        hrm::WorkerPool* pool) {
    const int nr = size.nrater;
    hrm::RatedAnswers ans = hrm::make_rated_answers(size.nresp, size.ncat, nr, size.maxncat, [&](int r, int q) {
        return data.resp[r].ratings.elem + q * nr;
    });
    return hrm::make_collapsed_density(std::move(ans), data.mode_by_item, size.nmode,
                                       {density_group(first_rater_group()), density_group(second_rater_group(nr))},
                                       noncentred, pool);
}

void to_unconstrained(const hrm::CollapsedDensity& d, const SamplerState& s, double* q) {
    // The maps only read through the references here.
    hrm::to_unconstrained(d, refs_of(const_cast<Parameters&>(s.par)), q);
}

void from_unconstrained(const hrm::CollapsedDensity& d, const double* q, SamplerState& s) {
    Parameters& p = s.par;
    hrm::from_unconstrained(d, q, refs_of(p));
    const int K = p.trans.empty() ? 0 : p.trans[0].nrow;
    for (int k = 0; k < d.nrater; ++k)
        for (int m = 1; m < s.nmode; ++m)
            hrm::calc_trans(K, p.phi[k], p.psi[k], {p.mode_shift[m], p.mode_spread[m]}, s.trans_at(k, m));
}

}  // namespace ratermode
