// Time of one log density and gradient of an estimator's posterior (the
// gradient sampler's unit of work) on a data set:
//   nuts_gradient [gradex] [--threads N] DATA NRESP NQUEST NCAT... NRATER NMODE NSIM
//   nuts_gradient gradex-mc [--threads N] FILE NRESP NQUEST NCAT... NRATER NMC DROW DCOL NSIM
// takes the estimator's command line (NSIM is read but unused; gradex-mc
// reads its other files from the working folder) and prints, for the
// centred and the non-centred form, microseconds per gradient.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "../mixed/nuts_density.hpp"
#include "../ratermode/nuts_density.hpp"

namespace {

double seconds_now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Median over 7 rounds of at least 0.2 s each of the time per call.
double time_per_gradient(const hrm::CollapsedDensity& d, const std::vector<double>& q) {
    std::vector<double> g(q.size());
    double sink = 0.0;
    std::vector<double> rounds;
    for (int round = 0; round < 7; ++round) {
        long calls = 0;
        const double t0 = seconds_now();
        double t1 = t0;
        while (t1 - t0 < 0.2) {
            for (int i = 0; i < 20; ++i)
                sink += hrm::collapsed_log_density_gradient(&d, q.data(), g.data());
            calls += 20;
            t1 = seconds_now();
        }
        rounds.push_back((t1 - t0) / calls);
    }
    std::sort(rounds.begin(), rounds.end());
    if (sink == 0.123456789)
        std::printf("\n");  // keeps the calls
    return rounds[rounds.size() / 2];
}

// Both forms at the run's starting values.
template <typename Run, typename Size, typename Make, typename ToQ>
void time_both(const Size& size, Run& run, Make make, ToQ to_q) {
    hrm::WorkerPool& pool = *run.state.work.examinees.pool;
    for (bool noncentred : {false, true}) {
        const hrm::CollapsedDensity d = make(size, run.data, noncentred, &pool);
        std::vector<double> q(d.at.dim);
        to_q(d, run.state, q.data());
        std::printf("%s: %d coordinates, %d threads: %.2f us per gradient\n", noncentred ? "non-centred" : "centred",
                    d.at.dim, pool.threads, 1e6 * time_per_gradient(d, q));
    }
}

}  // namespace

int main(int argc, char** argv) {
    // The estimator's name, when given, takes the program name's place.
    const bool mc = argc > 1 && std::strcmp(argv[1], "gradex-mc") == 0;
    if (argc > 1 && (mc || std::strcmp(argv[1], "gradex") == 0)) {
        --argc;
        ++argv;
    }
    if (mc) {
        const mixed::RunSize size = mixed::parse_command_line(argc, argv);
        mixed::Run run;
        mixed::set_up_run(size, run);
        time_both(size, run, mixed::make_nuts_density,
                  [](const hrm::CollapsedDensity& d, const mixed::SamplerState& s, double* q) {
                      mixed::to_unconstrained(d, s, q);
                  });
    } else {
        const ratermode::RunSize size = ratermode::parse_command_line(argc, argv);
        ratermode::Run run;
        ratermode::set_up_run(size, run);
        auto make = [&](const ratermode::RunSize& z, const ratermode::RaterData& data, bool noncentred,
                        hrm::WorkerPool* pool) {
            return ratermode::make_nuts_density(z, data, run.state.groups, noncentred, pool);
        };
        time_both(size, run, make,
                  [](const hrm::CollapsedDensity& d, const ratermode::SamplerState& s, double* q) {
                      ratermode::to_unconstrained(d, s, q);
                  });
    }
    return 0;
}
