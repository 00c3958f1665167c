// The shared autocorrelation routine: FFT autocovariances equal the direct
// sums, and the integrated autocorrelation time of AR(1) chains is near its
// exact value (1 + rho) / (1 - rho).
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "autocorr.hpp"

namespace {

std::vector<double> ar1(long n, double rho, unsigned seed) {
    std::mt19937_64 gen(seed);
    std::normal_distribution<double> z;
    std::vector<double> x(static_cast<std::size_t>(n));
    x[0] = z(gen) / std::sqrt(1.0 - rho * rho);
    for (long i = 1; i < n; ++i)
        x[static_cast<std::size_t>(i)] = rho * x[static_cast<std::size_t>(i - 1)] + z(gen);
    return x;
}

TEST(Autocovariance, EqualsTheDirectSums) {
    for (long n : {2L, 7L, 31L, 100L, 257L}) {
        const std::vector<double> x = ar1(n, 0.7, 3);
        double mean = 0.0;
        for (double v : x)
            mean += v;
        mean /= static_cast<double>(n);
        auto work = hrm::make_autocorr_work();
        std::vector<double> acov;
        hrm::autocovariance(x.data(), n, acov, *work);
        ASSERT_EQ(static_cast<long>(acov.size()), n);
        for (long k = 0; k < n; ++k) {
            double s = 0.0;
            for (long t = 0; t + k < n; ++t)
                s += (x[static_cast<std::size_t>(t)] - mean) * (x[static_cast<std::size_t>(t + k)] - mean);
            EXPECT_NEAR(acov[static_cast<std::size_t>(k)], s / static_cast<double>(n), 1e-12) << n << " " << k;
        }
    }
}

TEST(Autocovariance, OfAConstantSeriesIsZero) {
    const std::vector<double> x(50, 2.5);
    auto work = hrm::make_autocorr_work();
    std::vector<double> acov;
    hrm::autocovariance(x.data(), 50, acov, *work);
    for (double a : acov)
        EXPECT_EQ(a, 0.0);
    const double* chains[] = {x.data()};
    EXPECT_TRUE(std::isnan(hrm::effective_sample_size(chains, 1, 50, *work)));
}

// 20 seeds of 20,000 draws: the mean estimate within 10% of the exact time
// (Geyer's sequence runs some 5-7% high at rho 0.9 and 0.95 for this length).
TEST(IntegratedAutocorrelationTime, MatchesAr1OnAverage) {
    auto work = hrm::make_autocorr_work();
    for (double rho : {0.0, 0.5, 0.9, 0.95}) {
        double sum = 0.0;
        const int seeds = 20;
        for (int s = 0; s < seeds; ++s) {
            const std::vector<double> x = ar1(20000, rho, 100 + static_cast<unsigned>(s));
            sum += hrm::integrated_autocorrelation_time(x.data(), 20000, *work);
        }
        const double exact = (1.0 + rho) / (1.0 - rho);
        EXPECT_NEAR(sum / seeds, exact, 0.10 * exact) << "rho " << rho;
    }
}

}  // namespace
