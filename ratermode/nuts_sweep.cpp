#include "nuts_sweep.hpp"

#include "diagnostics_file.hpp"
#include "draw_lines.hpp"
#include "nuts_density.hpp"
#include "rater_moves.hpp"
#include "sweep.hpp"
#include "sweep_steps.hpp"
#include "variants.hpp"

namespace ratermode {

using namespace hrm;

namespace {

// Proficiencies as theta = mu + sigma z with z the coordinates: on the
// example set (450 examinees, 3 ratings an answer) the smallest bulk ESS of
// four chains rose from 85 (pop_mean, centred) to 819 at 10% more time a
// sweep, and E-BFMI from 0.21-0.27 to above 0.3 (docs/nuts.md).
constexpr bool kNoncentred = true;

// The global parameters' metric dense (mu, log variance, items, raters,
// modes): on the peer's set, four seeds, the smallest bulk ESS per
// CPU-second of every family but the proficiencies (0.8-1.1x) rose 1.0-2.5x
// (trees of 15 steps, not 31), and 1.6-3.2x on the benchmark shape
// (docs/nuts.md).
constexpr bool kDenseGlobal = true;

// The population's exact draw given the proficiencies after each
// iteration, at one more gradient: on the peer's set the population mean's
// smallest bulk ESS per CPU-second rose 2.0x and the variance's 1.6x, on
// the benchmark shape the variance's 2.2-2.6x (docs/nuts.md).
constexpr bool kPopulationDraw = true;

// The warm-up from each coordinate's curvature at the start, not the unit
// metric: on the peer's set the first 100 sweeps took 22 leapfrog steps
// each, not 175, and every family's smallest bulk ESS per CPU-second rose
// 1.4-2.0x (docs/nuts.md).
constexpr bool kCurvatureStart = true;

}  // namespace

std::shared_ptr<NutsMode> make_nuts_mode(const RunSize& size, const RaterData& data, SamplerState& s, int warmup) {
    return hrm::make_nuts_mode(
        make_nuts_density(size, data, s.groups, kNoncentred, s.work.examinees.pool.get()),
        [&](const CollapsedDensity& d, double* q) { to_unconstrained(d, s, q); }, warmup,
        {.dense_global = kDenseGlobal, .population_draw = kPopulationDraw, .curvature_start = kCurvatureStart});
}

void nuts_sweep(int it, NutsMode& n, SamplerState& s, RunFiles& files) {
    write_progress_line(files.log, it);
    const TransitionInfo info =
        nuts_step(n, [&](const CollapsedDensity& d, const double* q) { from_unconstrained(d, q, s); });
    const Parameters& p = s.par;
    item_loop(static_cast<int>(p.items.size()), p.items.data(), files.gamma, files.beta, [](int) {});
    write_pair(files.mu_sig_rater, p.pop_var, p.pop_mean);
    for (const RaterGroup g : s.groups.groups)
        write_raters(s, g.first, g.absorbing, files, s.counts);
    end_line(files.mu_sig_rater);
    for (int m = 1; m < s.nmode; ++m)
        write_mode(s, m, files, s.counts);
    end_line(files.mode);
    write_monitored_line(files.theta, p.theta, kRaterMode.monitored);
    write_nuts_line(files.extras.nuts, info);
}

}  // namespace ratermode
