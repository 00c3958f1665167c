// The posterior of the hierarchical rater model with the latent ideal
// ratings summed out (collapsed.hpp), as a log density with its gradient in
// unconstrained coordinates, for a gradient sampler (target.hpp).
//
// The items are the rated items, whose answers' ratings are in RatedAnswers,
// then any multiple-choice items (two categories, the answer observed).
//
// Coordinates q, in this order:
//   theta[r] (centred) or z[r] with theta = mu + sigma * z (non-centred), every examinee
//   mu (when the form draws it), log sigma^2
//   beta[q] of every item, or of every item but the last when the locations
//   sum to 0 (the last is then minus their sum)
//   gamma[q][j], j = 0..ncat-3, of every item in turn (the last step is minus their sum)
//   phi[k] of every free rater, in rater order; then log psi[k] of every free rater
//   mode shift[m], m = 1..nmode; then log spread[m]
// A rater group's last rater absorbs: its phi is minus the sum of the
// others' and its log psi minus the sum of theirs (a group of one rater has
// phi 0 and psi 1); a rater in no group is free. Mode 0 has shift 0 and
// spread 1.
//
// Priors (the variances of PosteriorForm; gradex's values here): theta ~
// N(mu, sigma^2), mu ~ N(0, 10), sigma^2 ~ inverse gamma(form.var_shape, form.var_scale)
// (with the Jacobian sigma^2 of its log); free beta ~ N(0, 10), free gamma ~
// N(0, 3), free phi and free log psi ~ N(0, 10), mode shift and log spread ~
// N(0, 9). The normal priors of log psi and log
// spread are the log-normal priors of psi and spread with their Jacobian.
// The non-centred density is that of z: the centred one times sigma^nresp.
//
// The examinees' terms are formed in fixed blocks of examinees on the
// pool's threads and added in block order: the same q gives the same bits
// on any number of threads.
#pragma once

#include <memory>
#include <vector>

#include "collapsed.hpp"
#include "target.hpp"
#include "records.hpp"
#include "worker_pool.hpp"

namespace hrm {

// A rater group as the density sees it: raters first .. first + count - 1,
// the last of them absorbing (density_groups makes them from RaterGroups).
struct DensityGroup {
    int first = 0, count = 0;
};

// Where each family starts in q.
struct DensityLayout {
    int mu = -1;  // -1 when the mean is held
    int log_var = 0, beta = 0, phi = 0, log_psi = 0, shift = 0, log_spread = 0, dim = 0;
    std::vector<int> gamma;      // item q's first free step
    std::vector<int> free_slot;  // rater k's index among the free raters; -1 for an absorbing rater
    std::vector<int> absorber;   // rater k's group's absorbing rater; -1 for a rater in no group
};

// What differs between the estimators' posteriors.
// Each estimator makes it from its tuning record and population prior, so
// that the gradient sampler and the other samplers read the same priors.
struct PosteriorForm {
    double var_shape = 1.0;          // of the inverse gamma prior of the population variance
    double var_scale = 1.0;
    bool draw_mean = true;           // the population mean a coordinate; else held at `mean`
    double mean = 0.0;
    bool locations_sum_zero = true;  // the last item's location absorbs; else every location free
    // Variances of the normal priors: mu, free beta, free gamma, free phi and
    // log psi, mode shift and log spread.
    double mu_var = 10.0, beta_var = 10.0, gamma_var = 3.0, phi_var = 10.0, log_psi_var = 10.0;
    double shift_var = 9.0, log_spread_var = 9.0;
};

struct DensityScratch;  // per-block sums and the kernel tables (collapsed_density.cpp)

struct CollapsedDensity {
    int nresp = 0, nrater = 0, nmode = 0;  // nmode: the modes 1..nmode (code 0 apart)
    int nrated = 0, nitem = 0;             // rated items; all items, multiple-choice ones last
    int width = 0;                         // the largest category count
    std::vector<int> ncat;                 // every item's
    std::vector<int> mode_of;              // nrated x nrater: mode code 0..nmode of rater k on item q
    std::vector<DensityGroup> groups;
    std::vector<int> choices;  // nresp x (nitem - nrated): multiple-choice answers 0, 1, or 2 (missing)
    PosteriorForm form;
    bool noncentred = false;
    RatedAnswers ans;  // the ratings of every answer
    DensityLayout at;
    WorkerPool* pool = nullptr;  // where the examinees' terms run
    std::shared_ptr<DensityScratch> scratch;
};

// The density of these ratings (ans from make_rated_answers over the rated
// items), modes, rater groups and nmc multiple-choice items with their
// answers `choices` (examinee by examinee).
CollapsedDensity make_collapsed_density(RatedAnswers ans, std::vector<int> mode_of, int nmode,
                                        std::vector<DensityGroup> groups, bool noncentred, WorkerPool* pool,
                                        PosteriorForm form = {}, int nmc = 0, std::vector<int> choices = {});

// Log density at q, its gradient into grad (the NutsTarget function).
double collapsed_log_density_gradient(const void* model, const double* q, double* grad);

NutsTarget nuts_target(const CollapsedDensity& d);

// The model's values in constrained form, as an estimator holds them:
// theta[nresp]; items with beta and gamma; phi, psi per rater; shift and
// spread per mode code 0..nmode.
struct ModelRefs {
    double* theta = nullptr;
    double* mu = nullptr;
    double* var = nullptr;
    Quest* items = nullptr;
    double* phi = nullptr;
    double* psi = nullptr;
    double* shift = nullptr;
    double* spread = nullptr;
};

// q of these values; the absorbing members' values are not read.
void to_unconstrained(const CollapsedDensity& d, const ModelRefs& v, double* q);
// The values of q, the absorbing members and mode 0 included.
void from_unconstrained(const CollapsedDensity& d, const double* q, const ModelRefs& v);

}  // namespace hrm
