/*
 * Connects the sampler state to the shared collapsed density: one function builds the density from
 * the ratings, rater groups and priors, and two others carry parameter values to and from the flat
 * coordinate vector. Both maps reach the state through the same set of pointers, so coming back
 * writes straight into it. The rating kernels are not coordinates but follow from the parameters,
 * so they are recomputed on the way back.
 */
#include "nuts_density.hpp"

#include "rater_moves.hpp"
#include "rating_kernel.hpp"
#include "tuning.hpp"

namespace ratermode {

namespace {

// The result points into p and owns nothing: it is valid only while p lives and its vectors keep
// their storage.
hrm::ModelRefs refs_of(Parameters& p) {
    return {p.theta.data(), &p.pop_mean, &p.pop_var, p.items.data(), p.phi.data(), p.psi.data(),
            p.mode_shift.data(), p.mode_spread.data()};
}


// gradex's priors: its population prior and its tuning record's variances.
constexpr hrm::PosteriorForm kRaterModeForm{.var_shape = hrm::kRaterMode.population.var_shape,
                                            .var_scale = hrm::kRaterMode.population.var_scale,
                                            .draw_mean = hrm::kRaterMode.population.draw_mean,
                                            .mean = 0.0,
                                            .locations_sum_zero = true,
                                            .mu_var = hrm::kRaterMode.population.mean_prior_var,
                                            .beta_var = kTuning.location.prior_var,
                                            .gamma_var = kTuning.steps.step_prior_var,
                                            .phi_var = kTuning.raters.prior_var,
                                            .log_psi_var = kTuning.raters.prior_var,
                                            .shift_var = kTuning.mode_prior_var,
                                            .log_spread_var = kTuning.mode_prior_var};

}  // namespace

hrm::CollapsedDensity make_nuts_density(const RunSize& size, const RaterData& data, const hrm::RaterGroups& groups,
                                        bool noncentred, hrm::WorkerPool* pool) {
    std::vector<hrm::DensityGroup> density_groups;
    // A group is passed as its first rater and its size, with the absorbing rater counted in:
    // first 3 and absorbing 7 give 5 raters.
    for (const hrm::RaterGroup& g : groups.groups)
        density_groups.push_back({g.first, g.absorbing - g.first + 1});
    return hrm::make_collapsed_density(hrm::make_rated_answers(data.ratings, size.maxncat), data.mode_by_item,
                                       size.nmode, std::move(density_groups), noncentred, pool, kRaterModeForm);
}

void to_unconstrained(const hrm::CollapsedDensity& d, const SamplerState& s, double* q) {
    // The maps only read through the references here.
    hrm::to_unconstrained(d, refs_of(const_cast<Parameters&>(s.par)), q);
}

void from_unconstrained(const hrm::CollapsedDensity& d, const double* q, SamplerState& s) {
    Parameters& p = s.par;
    // Must come before the loop below, which reads the new phi, psi, shifts and spreads from p.
    hrm::from_unconstrained(d, q, refs_of(p));
    // All kernels are rebuilt at the row count of the first one; with no kernels stored it is 0.
    const int K = p.trans.empty() ? 0 : p.trans[0].nrow;
    // s.nmode counts mode 0 too, so with two real modes it is 3 and m runs over 1 and 2.
    for (int k = 0; k < d.nrater; ++k)
        for (int m = 1; m < s.nmode; ++m)
            hrm::calc_trans(K, p.phi[k], p.psi[k], {p.mode_shift[m], p.mode_spread[m]}, s.trans_at(k, m));
}

}  // namespace ratermode
