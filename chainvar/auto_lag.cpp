/*
 * Copies each chain out of the draw-major store into one contiguous buffer, estimates its
 * autocorrelation time and turns the largest into a lag.
 */
#include "auto_lag.hpp"

#include <cmath>
#include <vector>

#include "autocorr.hpp"

AutoLag choose_lag(const Chains& chains) {
    AutoLag a;
    // Starting at 1 makes 10 the smallest lag; times that are not finite are passed over.
    a.tau_max = 1.0;
    auto work = hrm::make_autocorr_work();
    std::vector<double> x(static_cast<std::size_t>(chains.ndraw));
    for (int i = 0; i < chains.ngrid; ++i) {
        for (int s = 0; s < chains.ndraw; ++s)
            x[static_cast<std::size_t>(s)] = chains.draw(i, s);
        const double tau = hrm::integrated_autocorrelation_time(x.data(), chains.ndraw, *work);
        if (std::isfinite(tau) && tau > a.tau_max) {
            a.tau_max = tau;
            a.chain = i;
        }
    }
    a.lag = static_cast<long>(std::ceil(kLagPerTau * a.tau_max));
    return a;
}
