#include "nuts_sweep.hpp"

#include "diagnostics_file.hpp"
#include "draw_lines.hpp"
#include "nuts_density.hpp"
#include "regression.hpp"
#include "sweep_steps.hpp"
#include "variants.hpp"

namespace mixed {

using namespace hrm;

namespace {

// Proficiencies as coordinates themselves (centred), and the global
// parameters' metric dense: on the benchmark shape (4000 examinees, 43
// items) the centred form, whose proficiencies the many items pin, raised
// the population variance's bulk ESS per CPU-second 5x over theta = sigma z
// and every other family's 1.0-1.5x; the dense metric raised the locations'
// and shifts' 3-7x over a diagonal one (docs/nuts.md).
constexpr bool kNoncentred = false;
constexpr bool kDenseGlobal = true;

// The population variance's exact draw given the proficiencies after each
// iteration, at one more gradient: on the benchmark shape every family
// moved 0.87-1.21x (the same seeds; within the spread between seeds), so
// both estimators keep the one population step (docs/nuts.md).
constexpr bool kPopulationDraw = true;

// The warm-up from the unit metric, not each coordinate's curvature at the
// start: from gradex-mc's start, short of the mode (steps of -13), the
// curvatures made the first 100 sweeps' trees twice as long (210 leapfrog
// steps against 105) and every family 0.6-1.0x as fast (docs/nuts.md).
constexpr bool kCurvatureStart = false;

}  // namespace

std::shared_ptr<NutsMode> make_nuts_mode(const RunSize& size, const MixedData& data, SamplerState& s, int warmup) {
    return hrm::make_nuts_mode(
        make_nuts_density(size, data, kNoncentred, s.work.examinees.pool.get()),
        [&](const CollapsedDensity& d, double* q) { to_unconstrained(d, s, q); }, warmup,
        {.dense_global = kDenseGlobal, .population_draw = kPopulationDraw, .curvature_start = kCurvatureStart});
}

void nuts_sweep(int it, NutsMode& n, const RunSize& size, const MixedData& data, SamplerState& s, RunFiles& files) {
    write_progress_line(files.log, it);
    const TransitionInfo info =
        nuts_step(n, [&](const CollapsedDensity& d, const double* q) { from_unconstrained(d, q, s); });
    Parameters& p = s.par;
    item_loop(static_cast<int>(p.items.size()), p.items.data(), files.gamma, files.beta, [](int) {});
    write_pair(files.mu_sig, p.pop_var, p.pop_mean);
    if (size.nquest > 0) {
        for (int k = 0; k < size.drow; ++k)
            write_pair(files.mu_sig, p.phi[k], p.psi[k]);
        draw_regression(p.phi.data(), p.psi.data(), data.design, data.proj, data.xtx_inv_chol, data.df,
                        s.work.regression);
        write_regression(files, s.work.regression);
    }
    end_line(files.mu_sig);
    write_monitored_line(files.theta, p.theta, kMixedFormat.monitored);
    write_nuts_line(files.extras.nuts, info);
}

}  // namespace mixed
