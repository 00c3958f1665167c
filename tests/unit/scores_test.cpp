/*
 * Checks the running mean and standard deviation kept for each examinee and the table written from
 * them. start_scores fixes the number of examinees and the burn-in, add_sweep takes the sweeps in
 * order by their index, and score_sd and write_scores read the sums at the end.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <string>
#include <vector>

#include "process.hpp"
#include "scores.hpp"

using namespace hrm;

TEST(Scores, MeanAndSdOfTheSweepsAfterBurnin) {
    // Two examinees over five sweeps, burn-in two: counted sweeps 2, 3, 4.
    const double draws[5][2] = {{100, -7}, {200, -7}, {1, 4}, {2, 5}, {6, 9}};
    // Sweeps 0 and 1 hold 100, 200 and -7, far enough from the later draws that counting either
    // would shift the means.
    ScoreSums sums = start_scores(2, 2);
    for (int s = 0; s < 5; ++s)
        add_sweep(sums, s, draws[s]);
    EXPECT_EQ(sums.n, 3);
    EXPECT_DOUBLE_EQ(sums.mean[0], 3.0);
    EXPECT_DOUBLE_EQ(sums.mean[1], 6.0);
    EXPECT_DOUBLE_EQ(score_sd(sums, 0), std::sqrt(7.0));  // (4 + 1 + 9) / 2
    EXPECT_DOUBLE_EQ(score_sd(sums, 1), std::sqrt(7.0));
}

TEST(Scores, StableForALargeMeanAndASmallSpread) {
    // The sum-of-squares formula loses every digit here; Welford's keeps them.
    const double hi = 1e9 + 1e-3, lo = 1e9 - 1e-3;  // both exact in double after rounding
    // An even count gives hi and lo equally often, so the mean lies midway and every deviation has
    // the size of half. The squares add up to n * half^2, and dividing by n - 1 gives the factor
    // in the last check.
    const int n = 100000;
    ScoreSums sums = start_scores(1, 0);
    for (int s = 0; s < n; ++s)
        add_sweep(sums, s, s % 2 == 0 ? &hi : &lo);
    const double half = (hi - lo) / 2;  // exact: the two are close
    EXPECT_NEAR(sums.mean[0], lo + half, 1e-6);
    EXPECT_NEAR(score_sd(sums, 0), half * std::sqrt(n / (n - 1.0)), 1e-9);
}

TEST(Scores, FileFormat) {
    ScratchDir dir;
    const std::string path = (dir.path / "scores.out").string();
    const double a[3] = {0.123456789012345, -2.0, 1e-12};
    const double b[3] = {0.2, 2.0, 3e-12};
    // With fewer than two sweeps the deviation is nan. With two, examinee 1 has -2 and 2: mean 0
    // and sqrt(8 / 1) = 2.828427125, at ten significant digits.
    struct Case {
        int sweeps;
        const char* text;
    } cases[] = {
        {0, "examinee eap psd sweeps\n0 0 nan 0\n1 0 nan 0\n2 0 nan 0\n"},
        {1, "examinee eap psd sweeps\n0 0.123456789 nan 1\n1 -2 nan 1\n2 1e-12 nan 1\n"},
        {2,
         "examinee eap psd sweeps\n0 0.1617283945 0.05412422354 2\n1 0 2.828427125 2\n"
         "2 2e-12 1.414213562e-12 2\n"},
    };
    for (const Case& c : cases) {
        ScoreSums sums = start_scores(3, 0);
        for (int s = 0; s < c.sweeps; ++s)
            add_sweep(sums, s, s == 0 ? a : b);
        OutFile out;
        // All cases write to the same path, so opening must discard the text of the case before.
        ASSERT_TRUE(open_out(out, path));
        write_scores(out, sums);
        ASSERT_TRUE(close_out(out));
        EXPECT_EQ(read_file(path), c.text) << c.sweeps << " sweeps";
    }
}

TEST(Scores, AFullDeviceIsAWriteFailure) {
    OutFile out;
    // The device opens normally and fails on writing, so the error appears only once buffered text
    // is flushed.
    ASSERT_TRUE(open_out(out, "/dev/full"));
    ScoreSums sums = start_scores(5000, 0);  // more than a stream buffer holds
    write_scores(out, sums);
    EXPECT_FALSE(close_out(out));
    EXPECT_EQ(out.error, ENOSPC);
}
