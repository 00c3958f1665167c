#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "allowed_processors.hpp"
#include "examinee_variates.hpp"
#include "random.hpp"
#include "worker_pool.hpp"

namespace {

void reseed() {
    unsigned short s[3] = {10, 26, 91};
    seed48(s);
    hrm::rnorm_reset_cache();
}

// Every index of every round is visited exactly once, whatever the number of
// threads against the number of indices (none, fewer, as many, more) and
// against the processors (more threads asked for than the pool starts).
TEST(ParallelWorkerPool, VisitsEveryIndexOnceInEveryRound) {
    for (int threads : {1, 2, 3, 8, hrm::allowed_processors() + 3}) {
        hrm::WorkerPool pool;
        hrm::start_workers(pool, threads);
        for (int n : {0, 1, 2, 3, 7, 8, 9, 1000}) {
            for (int round = 0; round < 3; ++round) {
                std::vector<std::atomic<int>> hits(static_cast<std::size_t>(n));
                hrm::for_blocks(pool, n, [&](int begin, int end) {
                    for (int i = begin; i < end; ++i)
                        hits[static_cast<std::size_t>(i)].fetch_add(1);
                });
                for (int i = 0; i < n; ++i)
                    ASSERT_EQ(hits[static_cast<std::size_t>(i)].load(), 1)
                        << threads << " threads, n " << n << ", index " << i;
            }
        }
    }
}

// What the blocks write is seen by the caller once the round returns: a sum
// formed in index order from per-index terms has the bits of the serial one.
TEST(ParallelWorkerPool, PerIndexTermsSummedInOrderGiveTheSerialBits) {
    const int n = 5001;
    std::vector<double> x(n);
    for (int i = 0; i < n; ++i)
        x[i] = 1.0 / (i + 3.0);
    double serial = 0.0;
    for (int i = 0; i < n; ++i)
        serial += std::log(x[i]);
    for (int threads : {2, 5, 14}) {
        hrm::WorkerPool pool;
        hrm::start_workers(pool, threads);
        std::vector<double> term(n);
        hrm::for_blocks(pool, n, [&](int begin, int end) {
            for (int i = begin; i < end; ++i)
                term[i] = std::log(x[i]);
        });
        double sum = 0.0;
        for (double t : term)
            sum += t;
        EXPECT_EQ(sum, serial) << threads << " threads";
    }
}

// The caller's pieces of an ordered round cover [0, n) in ascending order,
// each after its block's terms are written (a piece read early would add a
// term left from the round before), so their running sum has the serial
// bits; rounds of either kind follow each other on the same pool, also with
// more threads than processors.
TEST(ParallelWorkerPool, OrderedPiecesFollowTheirBlocksAndSumToTheSerialBits) {
    for (int threads : {1, 2, 3, 8, hrm::allowed_processors() + 3}) {
        hrm::WorkerPool pool;
        hrm::start_workers(pool, threads);
        for (int n : {0, 1, 17, 1000, 5001}) {
            std::vector<double> term(static_cast<std::size_t>(n), 0.0);
            for (int round = 0; round < 4; ++round) {
                const double shift = round;  // each round's terms differ from the last one's
                auto f = [&](int begin, int end) {
                    for (int i = begin; i < end; ++i)
                        term[i] = std::log(1.0 / (i + 3.0)) + shift;
                };
                double serial = 0.0;
                for (int i = 0; i < n; ++i)
                    serial += std::log(1.0 / (i + 3.0)) + shift;
                if (round % 2 == 1) {
                    hrm::for_blocks(pool, n, f);  // an unordered round between
                    continue;
                }
                double sum = 0.0;
                int next = 0;
                hrm::for_blocks_in_order(pool, n, f, [&](int begin, int end) {
                    ASSERT_EQ(begin, next) << threads << " threads, n " << n;
                    ASSERT_LT(begin, end);
                    for (int i = begin; i < end; ++i)
                        sum += term[i];
                    next = end;
                });
                EXPECT_EQ(next, n) << threads << " threads, n " << n;
                EXPECT_EQ(sum, serial) << threads << " threads, n " << n << ", round " << round;
            }
        }
    }
}

// The variates drawn ahead are the ones the examinee-by-examinee draws take:
// per examinee the latent uniforms, then rnorm, then the acceptance uniform,
// and the generator ends in the same state.
TEST(ParallelExamineeVariates, DrawnAheadEqualTheDrawsMadeInTurn) {
    const int nresp = 257, nlatent = 3;
    reseed();
    std::vector<double> u, z, a;
    for (int e = 0; e < nresp; ++e) {
        for (int q = 0; q < nlatent; ++q)
            u.push_back(drand48());
        z.push_back(hrm::rnorm());
        a.push_back(drand48());
    }
    const double next = hrm::rnorm();
    reseed();
    hrm::ExamineeVariates v;
    hrm::draw_examinee_variates(nresp, nlatent, v);
    EXPECT_EQ(v.u_latent, u);
    EXPECT_EQ(v.z_theta, z);
    EXPECT_EQ(v.u_theta, a);
    EXPECT_EQ(hrm::rnorm(), next);  // the cached second normal included
}

}  // namespace
