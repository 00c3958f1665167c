// chainvar: the Monte Carlo error of a path-sampling estimate. Reads the
// chains of the grid points from output/uhat.out and writes the variance
// and standard error of the weighted sum of their means.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "auto_lag.hpp"
#include "available_memory.hpp"
#include "chains.hpp"
#include "cli.hpp"
#include "covariance.hpp"
#include "lag.hpp"
#include "output_files.hpp"
#include "run_files.hpp"
#include "std_streams.hpp"
#include "text_io.hpp"

using namespace hrm;

static const char* const kProgram = "chainvar";
static const char* const kInputPath = "output/uhat.out";

static const char* const kHelp =
    "Usage: chainvar [LAG]\n"
    "       chainvar --auto-lag\n"
    "\n"
    "Reads the chains of a path-sampling run from output/uhat.out and writes the\n"
    "variance and standard error of the weighted sum of the chain means to\n"
    "output/logvar.out and to standard output.\n"
    "\n"
    "  LAG        the autocorrelation lag L, 0 or more (read like strtol: \"3abc\" is 3,\n"
    "             \"abc\" is 0); without it the lag is asked for on standard input\n"
    "  --auto-lag choose the lag from the chains: 10 times their largest integrated\n"
    "             autocorrelation time (told on standard error; no LAG then)\n"
    "  -h, --help print this text\n"
    "  --version  print the version\n"
    "\n"
    "output/uhat.out: G (grid points, 2 or more), N (draws per point, 1 or more),\n"
    "then for each grid point in order its N draws and its chain mean.\n"
    "The directory output must exist; output/tmp.out and output/var.out are\n"
    "created empty.\n"
    "\n"
    "The weights are twice the trapezoid weights (1/(G-1) at the ends, 2/(G-1)\n"
    "inside), so the variance is that of sum q_i * mean_i. For the trapezoid-rule\n"
    "estimate divide the variance by 4 and the standard error by 2.\n"
    "\n"
    "Lag 0 ignores autocorrelation and understates the error of correlated chains\n"
    "by about their integrated autocorrelation time; use a lag several times that\n"
    "time and small against N.\n"
    "\n"
    "Exit status: 0 done, 2 bad lag, 3 input missing or unreadable, 4 bad input\n"
    "data, 5 output directory missing or output not creatable, 6 write failed.\n";

// --help (or -h) and --version print and end the run; another first word
// that begins with "--" is an option chainvar does not know (a mistyped
// option must not run silently at lag 0); any other first argument is the
// lag.
static void answer_help_or_version(int argc, char** argv) {
    if (argc > 1 && (arg_is(argv[1], "--help") || arg_is(argv[1], "-h"))) {
        answer_and_exit(kProgram, kHelp);
    }
    if (argc > 1 && arg_is(argv[1], "--version")) {
        answer_and_exit(kProgram, std::string(kProgram) + " " + GRADEX_VERSION + "\n");
    }
    if (argc > 1 && std::strncmp(argv[1], "--", 2) == 0 && !arg_is(argv[1], "--auto-lag"))
        refuse_unknown_option(kProgram, argv[1]);
}

// --auto-lag in front of the positional arguments; with it no LAG is read.
static bool wants_auto_lag(int argc, char** argv) {
    if (argc < 2 || !arg_is(argv[1], "--auto-lag"))
        return false;
    if (argc > 2)
        fail(kProgram, kExitBadArgument,
             std::string("--auto-lag chooses the lag: \"") + argv[2] + "\" is not expected after it");
    return true;
}

// The lag from the chains' autocorrelation times, told on standard error
// with a warning when the chains are short for it; refused when its lag
// matrices would not fit in memory.
static int automatic_lag(const Chains& chains) {
    const AutoLag a = choose_lag(chains);
    char tau[32];
    std::snprintf(tau, sizeof tau, "%.3g", a.tau_max);
    std::fprintf(stderr, "%s: lag %ld chosen (largest autocorrelation time %s)\n", kProgram, a.lag, tau);
    if (a.lag > chains.ndraw / 10)
        std::fprintf(stderr,
                     "%s: warning: lag %ld exceeds N/10 = %d: the chains are too short for a reliable error "
                     "(run them longer)\n",
                     kProgram, a.lag, chains.ndraw / 10);
    if (a.lag > 2147483647L || run_memory_bytes(chains.ngrid, chains.ndraw, a.lag) > available_memory_bytes())
        fail(kProgram, kExitBadArgument,
             lag_memory_text(chains.ngrid, chains.ndraw, a.lag) +
                 ", more than this machine has (run chainvar with a smaller LAG)");
    return static_cast<int>(a.lag);
}

// Every input check happens here, before any output file exists.
static Chains load_chains(int lag) {
    if (!is_directory("output"))
        fail(kProgram, kExitOutputOpen,
             "output: no such directory (create it and put the chains in output/uhat.out)");
    TokenFile in;
    if (!open_in(in, kInputPath))
        fail(kProgram, kExitInputOpen, std::string(kInputPath) + ": cannot open: " + std::strerror(errno));
    Chains chains;
    const ReadResult r = read_chains(in, lag, available_memory_bytes(), chains);
    close_in(in);
    if (r.status != kExitOk)
        fail(kProgram, r.status, r.message);
    return chains;
}

// The lag matrices, taken before any output is emptied: a run that cannot
// have them is refused and leaves the earlier results in place.
static LagMatrices take_lag_matrices(const Chains& chains, int lag) {
    LagMatrices gamma = make_lag_matrices(chains.ngrid, lag);
    if (gamma.elem == nullptr)
        fail(kProgram, kExitBadArgument,
             lag_memory_text(chains.ngrid, chains.ndraw, lag) +
                 ", which could not be allocated (choose a lag small against N)");
    return gamma;
}

// The grid values, each followed by two spaces; the first lag line ends
// this line.
static void write_grid(RunFiles& files, const std::vector<double>& t) {
    for (double ti : t) {
        put_all(files.logvar, ti, "  ");
    }
}

static void write_results(OutFile& out, double variance, double std_error) {
    put_line(out, "variance of m(x) estimate:  ", variance);
    put_line(out, "s.e. of m(x) estimate:  ", std_error);
}

// The variance and standard error of the chains as read, from the variance
// of the chains divided by 2^scale. A variance beyond the largest double
// (draws near 1e300 give one near 1e600) is refused before any output is
// touched, rather than written as inf.
static void unscale_results(double scaled_variance, int scale, double& variance, double& std_error) {
    variance = std::ldexp(scaled_variance, 2 * scale);
    std_error = std::ldexp(std::sqrt(scaled_variance), scale);  // not a number when rounding leaves the variance below 0
    if (std::isfinite(variance) || !std::isfinite(scaled_variance))
        return;
    const double digits = std::log10(std::fabs(scaled_variance)) + 2.0 * scale * std::log10(2.0);
    const double exponent = std::floor(digits);
    char size[64];
    std::snprintf(size, sizeof size, "%s%.3ge+%.0f", scaled_variance < 0 ? "-" : "", std::pow(10.0, digits - exponent),
                  exponent);
    fail(kProgram, kExitInputData,
         std::string(kInputPath) + ": the draws give a variance of " + size +
             ", beyond the largest double (1.8e+308); divide the draws and means by a constant");
}

int main(int argc, char** argv) {
    ensure_std_streams_open();  // a closed descriptor 0-2 must not become an output file
    const std::time_t start = std::time(nullptr);
    answer_help_or_version(argc, argv);
    const bool auto_lag = wants_auto_lag(argc, argv);
    int lag = auto_lag ? 0 : obtain_lag(kProgram, argc, argv);  // argument or prompt; a bad lag ends with status 2
    Chains chains = load_chains(lag);                            // the whole input, before any output is touched
    const int scale = draw_scale_exponent(chains);               // 0 unless some draw exceeds 2^400
    scale_draws(chains, scale);
    if (auto_lag)
        lag = automatic_lag(chains);
    LagMatrices gamma = take_lag_matrices(chains, lag);

    // The whole computation comes before the outputs are created, so that a
    // variance out of range leaves the earlier results as they were.
    const std::vector<double> t = grid_points(chains.ngrid);
    const std::vector<double> q = quadrature_weights(t);
    centre_draws(chains);
    for (long l = 0; l <= lag; ++l)
        lag_matrix(chains, l, gamma.lag(l));
    const std::vector<double> cov = long_run_covariance(gamma, chains.ndraw);
    double variance = 0.0, std_error = 0.0;
    unscale_results(weighted_variance(cov, q), scale, variance, std_error);

    RunFiles files = create_run_files(kProgram);  // tmp.out, logvar.out, var.out, in that order
    write_grid(files, t);
    for (long l = 0; l <= lag; ++l)
        put_line(files.logvar, l);
    write_results(files.logvar, variance, std_error);
    write_results(files.screen, variance, std_error);
    write_run_time(files, start);
    close_run_files(kProgram, files);
    return kExitOk;
}
