/*
 * Checks how random-walk step scales are tuned while a chain runs and how the tuned values pass
 * through a file to a later chain. The first tests feed acceptance rates and sweep numbers to
 * adapt_scale, first one call at a time and then in a closed loop, where the scale sets the
 * acceptance that moves it next. Another pins down which adaptation lengths leave a sweep to keep.
 * The file tests share one table of three named scales, whose names and order a file must match
 * before its values are taken.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "adapt.hpp"
#include "cli.hpp"
#include "process.hpp"

using namespace hrm;

// The factors follow exp(gain * (rate - target)), with a gain of 1 at sweep 0 and 10^-0.6, about
// 0.251, at sweep 9. Full acceptance at sweep 0 thus takes 0.25 to about 0.438, but at sweep 9
// only to about 0.288. Sweeps count from 0, so with W = 10 sweep 9 is the last that can move the
// scale.
TEST(AdaptScale, MovesTowardTargetOnLogScaleAndFreezesAtW) {
    const AdaptPlan plan{.sweeps = 10, .target = 0.44};
    struct Case {
        double rate;
        int it;
        double factor;  // scale after / before
    } cases[] = {
        {1.0, 0, std::exp(0.56)},                           // all accepted: widen
        {0.0, 0, std::exp(-0.44)},                          // all rejected: narrow
        {0.44, 3, 1.0},                                     // on target: stay
        {1.0, 9, std::exp(std::pow(10.0, -0.6) * 0.56)},    // last adaptation sweep, smaller gain
        {1.0, 10, 1.0},                                     // sweep W: frozen
        {0.0, 500, 1.0},                                    // and after
    };
    for (const Case& c : cases) {
        double s = 0.25;
        const bool adapting = adapt_scale(s, c.rate, c.it, plan);
        EXPECT_EQ(adapting, c.it < plan.sweeps) << c.it;
        EXPECT_NEAR(s / 0.25, c.factor, 1e-12) << "rate " << c.rate << " sweep " << c.it;
    }
    // A shrinking gain lets the scale settle: at a constant gain, single accepted or rejected
    // proposals would jolt it as hard at the end as at the start.
    EXPECT_GT(adapt_gain(0), adapt_gain(1));
    EXPECT_GT(adapt_gain(1), adapt_gain(100));
}

// A random-walk Metropolis chain on the standard normal, started with a
// scale far too small: after adaptation its frozen scale gives about the
// target rate (the optimum for this target is near 2.4).
TEST(AdaptScale, RandomWalkOnNormalReachesTargetRate) {
    // seed48 sets the state drand48 draws from, so the chain and its acceptance count repeat from
    // run to run.
    unsigned short seed[3] = {1, 2, 3};
    seed48(seed);
    const AdaptPlan plan{.sweeps = 3000};
    double x = 0.0;
    double scale = 0.01;
    auto step = [&]() {
        const double u1 = drand48(), u2 = drand48();
        // Box-Muller turns two uniforms into a normal variate. drand48 can return 0 but not 1, so
        // 1 - u1 keeps the logarithm finite.
        const double z = std::sqrt(-2.0 * std::log(1.0 - u1)) * std::cos(6.283185307179586 * u2);
        const double c = x + scale * z;
        // The proposal is symmetric, so the normal density ratio alone decides. A move toward 0
        // gives a ratio above 1 and is always accepted.
        const bool ok = drand48() < std::exp(0.5 * (x * x - c * c));
        if (ok)
            x = c;
        return ok;
    };
    // One proposal a sweep makes the rate 0 or 1, never the target itself. The pushes balance on
    // average when acceptance is 0.44: 0.44 * 0.56 up against 0.56 * 0.44 down.
    for (int it = 0; it < plan.sweeps; ++it)
        adapt_scale(scale, step() ? 1.0 : 0.0, it, plan);
    const double frozen = scale;
    EXPECT_GT(scale, 1.5);
    EXPECT_LT(scale, 4.0);
    int accepted = 0;
    const int n = 20000;
    // Sweep numbers carry on from W; restarting at 0 would set the scale moving again.
    for (int it = plan.sweeps; it < plan.sweeps + n; ++it) {
        const bool ok = step();
        accepted += ok;
        adapt_scale(scale, ok ? 1.0 : 0.0, it, plan);
    }
    EXPECT_EQ(scale, frozen);
    // Binomial standard error at n = 20000 is 0.0035; the frozen scale's own
    // error from the last gains is a few hundredths of the rate.
    EXPECT_NEAR(static_cast<double>(accepted) / n, 0.44, 0.05);
}

// W = 9 of 10 sweeps still leaves one to keep, while W = 10 leaves none. W = 0 is valid even for a
// single sweep.
TEST(AdaptSweeps, RefusedOutsideZeroToNsimMinusOne) {
    struct Case {
        long w, nsim;
        int status;
    } cases[] = {{0, 10, 0}, {9, 10, 0}, {10, 10, kExitBadArgument}, {-1, 10, kExitBadArgument},
                 {0, 1, 0}};
    for (const Case& c : cases) {
        const InputCheck r = check_adapt_sweeps(c.w, c.nsim);
        EXPECT_EQ(r.status, c.status) << c.w << " of " << c.nsim;
        if (c.status != 0) {
            EXPECT_EQ(r.message, "--adapt W: " + std::to_string(c.w) + " is not below the sweeps (" +
                                     std::to_string(c.nsim) + "), so no sweep would be kept");
        }
    }
}

namespace {

ScaleTable three_scales() {
    ScaleTable t;
    add_scale(t, "theta", 1.5);
    add_scale(t, "phi[0]", 0.0125);
    add_scale(t, "mode_spread[1]", 0.04);
    return t;
}

}  // namespace

TEST(ScalesFile, WrittenScalesReadBackExactly) {
    ScratchDir dir;
    ScaleTable t = three_scales();
    // These values need care in text: 0.1 / 3.0 has no short decimal form, and 17 significant
    // digits are enough to restore any double exactly.
    t.scale = {2.3456789012345678, 0.1 / 3.0, 1e-300};
    const std::string path = (dir.path / "scales.out").string();
    ASSERT_TRUE(write_scales(path, t));
    ScaleTable back = three_scales();
    const InputCheck r = read_scales(path, back);
    ASSERT_EQ(r.status, 0) << r.message;
    EXPECT_EQ(back.scale, t.scale);  // bit for bit: a later chain runs with the very same scales
    EXPECT_EQ(split_lines(read_file(path))[1], "phi[0] 0.033333333333333333");
    // The parent folder is not created; a path that cannot be opened is reported by the return
    // value.
    EXPECT_FALSE(write_scales((dir.path / "missing" / "scales.out").string(), t));
}

// Faults within a line are reported before a shortage of lines, so "theta -1" alone is refused for
// its value. The length limit falls between two cases: 6 + 392 + 2 = 400 characters pass, 399 + 2
// = 401 do not.
TEST(ScalesFile, BadFilesRefusedAndScalesKept) {
    struct Case {
        std::string text;
        int status;
        std::string message;  // after "<path>: "
    } cases[] = {
        {"theta 1\nphi[0] 2\nmode_spread[1] 3\nphi[1] 4\n", kExitInputData,
         "line 4: more scales than the data's 3 parameters"},
        {"theta 1\nphi[0] 2\n", kExitInputData, "ended after 2 of the data's 3 scales (next: mode_spread[1])"},
        {"", kExitInputData, "ended after 0 of the data's 3 scales (next: theta)"},
        {"theta 1\nphi[1] 2\nmode_spread[1] 3\n", kExitInputData,
         "line 2: expected the scale of phi[0], found phi[1] (the file was written for other data)"},
        {"theta 1\nphi[0] 0\nmode_spread[1] 3\n", kExitInputData,
         "line 2: scale of phi[0]: \"0\" is not a finite number above 0"},
        {"theta -1\n", kExitInputData, "line 1: scale of theta: \"-1\" is not a finite number above 0"},
        {"theta nan\n", kExitInputData, "line 1: scale of theta: \"nan\" is not a finite number above 0"},
        {"theta inf\n", kExitInputData, "line 1: scale of theta: \"inf\" is not a finite number above 0"},
        {"theta 1e999\n", kExitInputData, "line 1: scale of theta: \"1e999\" is not a finite number above 0"},
        {"theta 0.5x\n", kExitInputData, "line 1: scale of theta: \"0.5x\" is not a finite number above 0"},
        {"theta\n", kExitInputData, "line 1: expected a parameter name and its scale"},
        {"theta 1 2\n", kExitInputData, "line 1: expected a parameter name and its scale"},
        // A line is read no further than its 401st character; what the
        // messages show of the file is one printable line.
        {"theta 1\n" + std::string(100000, '\0'), kExitInputData,
         "line 2: longer than 400 characters (expected a parameter name and its scale)"},
        {"theta 1\n" + std::string(399, 'x') + " 1\n", kExitInputData,
         "line 2: longer than 400 characters (expected a parameter name and its scale)"},
        {"theta 1\nphi[0]" + std::string(392, ' ') + " 2\n", kExitInputData,
         "ended after 2 of the data's 3 scales (next: mode_spread[1])"},  // 400 characters are a line
        {std::string("\x1b[2J\0 1\n", 8), kExitInputData,
         "line 1: expected the scale of theta, found \\x1b[2J\\x00 (the file was written for other data)"},
        {"theta 0x1\xfe\n", kExitInputData, "line 1: scale of theta: \"0x1\\xfe\" is not a finite number above 0"},
    };
    ScratchDir dir;
    const std::string path = (dir.path / "s.txt").string();
    for (const Case& c : cases) {
        write_file(path, c.text);
        ScaleTable t = three_scales();
        const InputCheck r = read_scales(path, t);
        EXPECT_EQ(r.status, c.status) << c.message;
        EXPECT_EQ(r.message, path + ": " + c.message);
        // Some cases hold good lines before the bad one, such as "theta 1" ahead of "phi[0] 0".
        // Theta must still be 1.5 afterwards, so a refused file leaves no partly updated table.
        EXPECT_EQ(t.scale, three_scales().scale) << c.message;
    }
    ScaleTable t = three_scales();
    EXPECT_EQ(read_scales((dir.path / "none.txt").string(), t).status, kExitInputOpen);
    // A directory can be opened for reading on Linux and fails only at the first read, hence a
    // read error here and not an open error.
    EXPECT_EQ(read_scales(dir.path.string(), t).message, dir.path.string() + ": read failed: Is a directory");
    // Line ends of either kind, blanks around the words, no last newline.
    write_file(path, "theta 1\r\n\tphi[0]  2 \r\nmode_spread[1] 3");
    ASSERT_EQ(read_scales(path, t).status, 0);
    EXPECT_EQ(t.scale, (std::vector<double>{1, 2, 3}));
}
