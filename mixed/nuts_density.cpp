#include "nuts_density.hpp"

#include "tuning.hpp"

#include "rating_kernel.hpp"

namespace mixed {

namespace {

hrm::ModelRefs refs_of(Parameters& p) {
    return {p.theta.data(), &p.pop_mean, &p.pop_var, p.items.data(), p.phi.data(), p.psi.data(), nullptr, nullptr};
}

// gradex-mc's priors: its population prior (the mean never drawn: it stays
// at its starting 0) and its tuning record's variances; each item's location
// on its own. gradex-mc has no modes.
constexpr hrm::PosteriorForm kMixedForm{.var_shape = hrm::kMixedFormat.population.var_shape,
                                        .var_scale = hrm::kMixedFormat.population.var_scale,
                                        .draw_mean = hrm::kMixedFormat.population.draw_mean,
                                        .mean = 0.0,
                                        .locations_sum_zero = false,
                                        .mu_var = hrm::kMixedFormat.population.mean_prior_var,
                                        .beta_var = kTuning.location.prior_var,
                                        .gamma_var = kTuning.steps.step_prior_var,
                                        .phi_var = kTuning.raters.prior_var,
                                        .log_psi_var = kTuning.raters.prior_var};

}  // namespace

hrm::CollapsedDensity make_nuts_density(const RunSize& size, const MixedData& data, bool noncentred,
                                        hrm::WorkerPool* pool) {
    // Without rated items the raters have no data and are not sampled.
    const int nr = size.nquest > 0 ? size.drow : 0;
    hrm::Ratings none;
    none.nexaminee = size.nresp;
    hrm::RatedAnswers ans = hrm::make_rated_answers(nr > 0 ? data.ratings : none, size.maxncat);
    std::vector<int> choices(data.mc_answers.elem,
                             data.mc_answers.elem + static_cast<std::size_t>(size.nresp) * size.nmc);
    return hrm::make_collapsed_density(std::move(ans), std::vector<int>(static_cast<std::size_t>(size.nquest) * nr, 0),
                                       0, {}, noncentred, pool, kMixedForm, size.nmc, std::move(choices));
}

void to_unconstrained(const hrm::CollapsedDensity& d, const SamplerState& s, double* q) {
    // The maps only read through the references here.
    hrm::to_unconstrained(d, refs_of(const_cast<Parameters&>(s.par)), q);
}

void from_unconstrained(const hrm::CollapsedDensity& d, const double* q, SamplerState& s) {
    Parameters& p = s.par;
    hrm::from_unconstrained(d, q, refs_of(p));
    for (int k = 0; k < d.nrater; ++k)
        hrm::calc_trans(p.trans[k].nrow, p.phi[k], p.psi[k], hrm::kNoMode, p.trans[k]);
}

}  // namespace mixed
