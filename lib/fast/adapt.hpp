// Adapted proposal scales of the random-walk Metropolis steps (opt-in fast
// mixing mode). During the first W sweeps every adapted step moves its own
// scale toward a target acceptance rate by a stochastic-approximation update
// on the log scale with a decreasing gain; from sweep W on the scales are
// frozen, so the kept chain is an ordinary Metropolis-within-Gibbs chain.
// The scales are written to "scales.out" at the end of a run and can be read
// back (--scales FILE) to start a later chain already tuned.
#pragma once

#include "text_io.hpp"

#include <optional>
#include <string>
#include <vector>

namespace hrm {

// Acceptance rate that is near optimal for a one-dimensional random walk.
inline constexpr double kTargetAcceptance = 0.44;

// How the scales of a run adapt: sweeps 0..sweeps-1 adapt, later ones are
// frozen (sweeps 0: every scale stays as it is).
struct AdaptPlan {
    int sweeps = 0;
    double target = kTargetAcceptance;
};

// One proposal scale per adapted step, in a fixed order that the estimator
// derives from its data; names are what "scales.out" calls the parameters
// ("phi[3]", "theta", "mode_level", ...).
struct ScaleTable {
    std::vector<std::string> names;
    std::vector<double> scale;
};

// Appends an entry and returns its index.
int add_scale(ScaleTable& t, const std::string& name, double start);

// Gain of the update in sweep it: (it + 1)^-0.6. It decreases, so the
// scales settle, but slowly enough to travel far from a poor start. The kept
// chain's validity does not rest on the gain: nothing changes after sweep W.
double adapt_gain(int it);

// The stochastic-approximation step of one scale after a move (or a pooled
// group of moves) whose acceptance rate in this sweep was rate (0..1):
// log scale += gain(it) * (rate - target). Changes nothing from sweep
// plan.sweeps on. Returns true when the scale may still change (it < W).
bool adapt_scale(double& scale, double rate, int it, const AdaptPlan& plan);

// Result of reading or checking something the user gave: status 0 when all
// is well, else the exit status and the one-line message (without the
// program's name).
struct InputCheck {
    int status = 0;
    std::string message;
};

// --adapt W must lie below nsim (status 2 otherwise; the option's own
// range check refuses W < 0).
InputCheck check_adapt_sweeps(long w, long nsim);

// Reads a scales file written by write_scales into t, whose names (and
// their order) are those of the data's parameters; t.scale is replaced only
// when the whole file is good. Refused: a file that cannot be read (status
// 3), a line that is not "name scale", a name other than the expected one,
// fewer or more lines than names, a scale that is not a finite number above
// 0 (status 4).
InputCheck read_scales(const std::string& path, ScaleTable& t);

// Writes one line per scale, "name scale", the scale with 17 significant
// digits so that reading it back gives the same double. False when the file
// cannot be created or a write fails.
bool write_scales(const std::string& path, const ScaleTable& t);

// The same lines into an output file opened with the run's other files.
void put_scales(OutFile& out, const ScaleTable& t);

// The line the run log and standard output carry in the fast-mixing mode,
// so that readers of the draws drop the adaptation sweeps.
void put_adaptation_line(OutFile& out, int adapt_sweeps, const std::optional<std::string>& file);

// The scales a fast-mixing run starts from: names with their default
// values, or, with --scales FILE, the file's scales for those names. A file
// that does not fit ends the program with one line (status 3 or 4) before
// any output exists.
ScaleTable starting_scales(const char* program, const std::optional<std::string>& file, ScaleTable names);

}  // namespace hrm
