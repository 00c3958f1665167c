// Reading the output folders: which estimator wrote each, the shape of its
// draw files, the names of their columns, and the kept draws of every chain.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>

#include "cli.hpp"
#include "draw_file.hpp"
#include "draws.hpp"
#include "memory_check.hpp"
#include "monitored.hpp"
#include "parallel_for.hpp"
#include "run_json.hpp"

using namespace hrm;

namespace summary {

const char* estimator_program(Estimator e) { return e == Estimator::ratermode ? "gradex" : "gradex-mc"; }

namespace {

// The draw files of each estimator, in the order their families are listed.
const std::vector<std::string>& draw_files(Estimator e) {
    // These orders fix the order of the columns in a ChainSet and of ChainShape::files; shape_of
    // also relies on mu_sig.out being the last of the mixed list.
    static const std::vector<std::string> ratermode = {"theta.out", "gamma.out", "beta.out", "mu_sig_rater.out",
                                                       "mode.out"};
    static const std::vector<std::string> mixed = {"eta.out",  "tau.out",  "theta.out",
                                                   "gamma.out", "beta.out", "mu_sig.out"};
    return e == Estimator::ratermode ? ratermode : mixed;
}

}  // namespace

// The union of both estimators' draw files and four side files, each name once: theta.out,
// gamma.out and beta.out are in both lists. check_outputs treats these names as inputs, so a file
// left out here would not be guarded against being overwritten. The list is built on the first
// call and shared afterwards.
const std::vector<std::string>& chain_files() {
    static const std::vector<std::string> files = [] {
        std::vector<std::string> all = draw_files(Estimator::ratermode);
        for (const std::string& f : draw_files(Estimator::mixed))
            if (std::find(all.begin(), all.end(), f) == all.end())
                all.push_back(f);
        all.push_back("run.json");
        all.push_back("scores.out");
        all.push_back("monitored.out");
        all.push_back("labels.json");
        return all;
    }();
    return files;
}

namespace {

std::string in_dir(const std::string& dir, const std::string& file) {
    return !dir.empty() && dir.back() == '/' ? dir + file : dir + "/" + file;
}

bool exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

// One draw file of one chain: its rows per sweep with their value counts,
// and how many sweeps it holds completely.
struct FileShape {
    std::string file;
    std::vector<int> counts;  // empty for a file with no lines (eta.out, tau.out without rated items)
    long lines = 0;           // complete lines
    // lines divided by the rows of a sweep, the remainder dropped
    long sweeps = 0;
};

// What shape_of learns of one folder before any draw is stored. read_chain_set compares these
// across chains and takes the column layout from the first.
struct ChainShape {
    Estimator estimator = Estimator::ratermode;
    std::vector<FileShape> files;
    long sweeps = 0;
    long adapt = 0;
    std::vector<int> monitored;  // theta.out's examinees in order
    bool listed = false;         // given by monitored.out (--monitor)
};

struct Failure {
    int status = 0;
    std::string message;
};

Failure failure(int status, std::string message) { return Failure{status, std::move(message)}; }

// The rater file decides the estimator, as its name differs between the two programs. With both
// present the folder is ambiguous, with neither it is not a run; e is set just when the status is
// 0.
Failure recognise(const std::string& dir, Estimator& e) {
    if (!is_directory(dir))
        return failure(kExitInputOpen, dir + ": no such folder");
    const bool rater = exists(in_dir(dir, "mu_sig_rater.out"));
    const bool mixed = exists(in_dir(dir, "mu_sig.out"));
    if (rater && mixed)
        return failure(kExitInputData,
                       dir + ": holds both mu_sig_rater.out (gradex) and mu_sig.out (gradex-mc): give one run a folder");
    if (!rater && !mixed) {
        std::string hint;
        if (is_directory(in_dir(dir, "outputr")))
            hint = " (its outputr folder is one)";
        else if (is_directory(in_dir(dir, "linout")))
            hint = " (its linout folder is one)";
        return failure(kExitInputData,
                       dir + ": not an output folder of gradex or gradex-mc: no mu_sig_rater.out or mu_sig.out" + hint);
    }
    e = rater ? Estimator::ratermode : Estimator::mixed;
    return {};
}

// Every value count that the estimator could have written.
Failure check_counts(const std::string& path, const ChainShape& shape, const std::string& file,
                     const std::vector<int>& counts) {
    // counts holds one entry per line of a sweep: a single one except for gamma.out, which has a
    // line per item. For the other files n is thus the whole sweep.
    const int n = counts.empty() ? 0 : counts[0];
    auto bad = [&](const std::string& what) {
        return failure(kExitInputData, path + ": line 1: " + std::to_string(n) + " values, expected " + what);
    };
    // gradex monitors none of its fixed examinees in a run of 51 or fewer.
    const int fewest_monitored = shape.estimator == Estimator::ratermode ? 0 : 1;
    // A list from monitored.out fixes the count exactly. The fixed five give just an upper bound,
    // because name_columns can work out which of them a shorter line holds.
    if (file == "theta.out" && shape.listed && n != static_cast<int>(shape.monitored.size()))
        return bad(std::to_string(shape.monitored.size()) + " monitored proficiencies (monitored.out)");
    if (file == "theta.out" && !shape.listed && (n < fewest_monitored || n > static_cast<int>(shape.monitored.size())))
        return bad(std::to_string(fewest_monitored) + " to 5 monitored proficiencies");
    // Two population values and then pairs make the count even: 2 is a run without raters, 8 one
    // with three, 7 is refused. name_columns relies on this when it halves the count.
    if ((file == "mu_sig_rater.out" || file == "mu_sig.out") && (n < 2 || n % 2 != 0))
        return bad("pop_var, pop_mean and a shift and spread per rater");
    if (file == "mode.out" && (n < 2 || n % 2 != 0))
        return bad("a shift and a spread per mode");
    if (file == "beta.out" && n < 1)
        return bad("a location per item");
    if ((file == "eta.out" || file == "tau.out") && n < 1)
        return bad("the coefficients and the residual variance");
    if (file == "gamma.out")
        for (std::size_t q = 0; q < counts.size(); ++q)
            if (counts[q] < 1)
                return failure(kExitInputData, path + ": line " + std::to_string(q + 1) +
                                                   ": no values, expected the steps of item " + std::to_string(q));
    return {};
}

// Works in a fixed order: the estimator first, since it selects the file list, then the adaptation
// and the monitored examinees, which check_counts needs for theta.out, then each draw file.
// Results go to the caller's shape and warnings, one pair per chain, which lets read_chain_set run
// this for several chains at once.
Failure shape_of(const std::string& dir, ChainShape& shape, std::vector<std::string>& warnings) {
    Failure f = recognise(dir, shape.estimator);
    if (f.status != 0)
        return f;
    const RecordedAdaptation adapt = read_adaptation(in_dir(dir, "run.json"));
    if (adapt.status != 0)
        return failure(adapt.status, adapt.message);
    shape.adapt = adapt.sweeps;
    std::string message;
    if (const int status = read_monitored(dir, shape.estimator, shape.monitored, shape.listed, message); status != 0)
        return failure(status, message);
    int nitem = 1;
    // beta.out first: its line gives the number of gamma.out lines a sweep.
    std::vector<std::string> order = draw_files(shape.estimator);
    std::stable_partition(order.begin(), order.end(), [](const std::string& s) { return s == "beta.out"; });
    for (const std::string& file : order) {
        const std::string path = in_dir(dir, file);
        if (!exists(path))
            return failure(kExitInputData, dir + ": not a complete output folder of " +
                                               estimator_program(shape.estimator) + ": " + file + " is missing");
        const int rows = file == "gamma.out" ? nitem : 1;
        FileScan scan = scan_draw_file(path, rows);
        if (scan.status != 0)
            return failure(scan.status, scan.message);
        FileShape fs;
        fs.file = file;
        // Without a count for each row of a first sweep, the file keeps empty counts and 0 sweeps,
        // which is refused below unless it is eta.out or tau.out.
        if (static_cast<int>(scan.first_counts.size()) == rows) {
            fs.counts = scan.first_counts;
            f = check_counts(path, shape, file, fs.counts);
            if (f.status != 0)
                return f;
            // With 5 items, 23 lines of gamma.out are 4 sweeps and 3 lines of an unfinished one.
            fs.sweeps = scan.lines / rows;
            fs.lines = scan.lines;
        }
        if (scan.cut_last)
            warnings.push_back(path + ": the last line is cut short (an interrupted run?); dropped");
        // check_counts has already refused a count below 1, so rows cannot become 0 in the
        // division for gamma.out.
        if (file == "beta.out" && !fs.counts.empty())
            nitem = fs.counts[0];
        shape.files.push_back(fs);
    }
    // beta.out was scanned first, so the list order is restored here. same_shape and the tasks of
    // read_chain_set match files by index, and the rater check below takes back() for mu_sig.out.
    std::sort(shape.files.begin(), shape.files.end(), [&](const FileShape& a, const FileShape& b) {
        const auto& files = draw_files(shape.estimator);
        return std::find(files.begin(), files.end(), a.file) < std::find(files.begin(), files.end(), b.file);
    });
    // Sweeps: the fewest complete ones of the files that hold any. A run that
    // stopped mid-sweep leaves the files at most one sweep apart.
    long fewest = -1;
    long most = 0;
    for (const FileShape& fs : shape.files) {
        const bool optional = fs.file == "eta.out" || fs.file == "tau.out";
        if (fs.counts.empty() && optional)
            continue;
        // -1 stands for no file seen yet; a required file without a sweep brings the minimum to 0
        // and is refused next.
        fewest = fewest < 0 ? fs.sweeps : std::min(fewest, fs.sweeps);
        most = std::max(most, fs.sweeps);
    }
    if (fewest <= 0)
        return failure(kExitInputData, dir + ": the draw files hold no complete sweep");
    // Files of 500 and 499 sweeps pass and are cut to 499; 500 and 498 are refused.
    if (most - fewest > 1) {
        std::string detail;
        for (const FileShape& fs : shape.files) {
            detail += detail.empty() ? "" : ", ";
            detail += fs.file + " " + std::to_string(fs.sweeps);
        }
        return failure(kExitInputData, dir + ": the draw files hold different numbers of sweeps (" + detail +
                                           "), not one run");
    }
    // eta.out and tau.out are empty exactly when the run had no rated items.
    for (const FileShape& fs : shape.files)
        if ((fs.file == "eta.out" || fs.file == "tau.out") && fs.counts.empty()) {
            // back() is mu_sig.out, since the files are in list order again and eta.out and
            // tau.out occur in the mixed list alone. Its counts are not empty, or fewest would
            // have been 0. A count of 2 is pop_var and pop_mean with no rater pair.
            const FileShape& ms = shape.files.back();
            if (ms.counts[0] != 2)
                return failure(kExitInputData, in_dir(dir, fs.file) + ": empty, but mu_sig.out holds rater draws");
        }
    if (most != fewest)
        warnings.push_back(dir + ": the last sweep is incomplete (an interrupted run?): " + std::to_string(fewest) +
                           " complete sweeps used");
    shape.sweeps = fewest;
    return {};
}

std::string shape_text(const FileShape& fs) {
    std::string s;
    for (int c : fs.counts) {
        s += s.empty() ? "" : ",";
        s += std::to_string(c);
    }
    return s.empty() ? "none" : s;
}

// The estimators are compared first: equal estimators mean equal file lists, and without that
// index k would not name the same file in both chains.
Failure same_shape(const std::string& dir, const ChainShape& s, const std::string& dir0, const ChainShape& s0) {
    if (s.estimator != s0.estimator)
        return failure(kExitInputData, dir + ": written by " + estimator_program(s.estimator) + ", but " + dir0 +
                                           " by " + estimator_program(s0.estimator) + ": chains of one model only");
    // The order counts as well as the set, since the position on the line decides the column.
    if (s.monitored != s0.monitored)
        return failure(kExitInputData, dir + ": theta.out holds other examinees than " + dir0 +
                                           "'s (monitored.out): chains of one run's examinees only");
    for (std::size_t k = 0; k < s.files.size(); ++k)
        if (s.files[k].counts != s0.files[k].counts) {
            const std::string what = s.files[k].file == "gamma.out" ? "values on the lines of a sweep" : "values a line";
            return failure(kExitInputData, dir + ": " + s.files[k].file + " has " + shape_text(s.files[k]) + " " +
                                               what + ", but " + dir0 + " has " + shape_text(s0.files[k]) +
                                               ": chains of different shapes");
        }
    return {};
}

Parameter param(std::string name, std::string family, const std::string& file) {
    return Parameter{std::move(name), std::move(family), file, false};
}

std::string indexed(const std::string& family, long i) { return family + "[" + std::to_string(i) + "]"; }

// The columns of one file, in the order they are listed, and for each value
// of each row of a sweep the column it goes to.
void name_columns(const std::vector<int>& monitored, const FileShape& fs, std::vector<Parameter>& params,
                  std::vector<std::vector<std::size_t>>& target) {
    const std::size_t base = params.size();
    // An empty file leaves target without rows, so the branches below must not touch target[0] for
    // it.
    target.assign(fs.counts.size(), {});
    for (std::size_t r = 0; r < fs.counts.size(); ++r)
        target[r].resize(static_cast<std::size_t>(fs.counts[r]));
    const int n = fs.counts.empty() ? 0 : fs.counts[0];
    if (fs.file == "theta.out") {
        // A line of n values holds the monitored examinees among the n
        // lowest positions (those beyond the last examinee are left out),
        // in their order on the line.
        std::vector<int> ids = monitored;
        std::vector<int> lowest = ids;
        std::sort(lowest.begin(), lowest.end());
        // For gradex's fixed 419, 394, 285, 367, 51 and a line of 2 values, the two lowest are 51
        // and 285, the limit is 285, and the columns become theta[285], theta[51]. The indices are
        // distinct, so exactly n remain; check_counts has made sure that n does not exceed the
        // list. With n = 0 the limit of -1 removes them all.
        const int limit = n > 0 ? lowest[static_cast<std::size_t>(n - 1)] : -1;
        std::erase_if(ids, [&](int id) { return id > limit; });
        for (int j = 0; j < n; ++j) {
            params.push_back(param(indexed("theta", ids[static_cast<std::size_t>(j)]), "theta", fs.file));
            target[0][static_cast<std::size_t>(j)] = base + static_cast<std::size_t>(j);
        }
    } else if (fs.file == "gamma.out") {
        for (std::size_t q = 0; q < fs.counts.size(); ++q)
            for (int k = 0; k < fs.counts[q]; ++k) {
                target[q][static_cast<std::size_t>(k)] = params.size();
                params.push_back(param("gamma[" + std::to_string(q) + "," + std::to_string(k) + "]", "gamma", fs.file));
            }
    } else if (fs.file == "beta.out") {
        for (int q = 0; q < n; ++q) {
            target[0][static_cast<std::size_t>(q)] = params.size();
            params.push_back(param(indexed("beta", q), "beta", fs.file));
        }
    } else if (fs.file == "mu_sig_rater.out" || fs.file == "mu_sig.out") {
        // pop_var, pop_mean, then (phi, psi) pairs: listed as pop_var,
        // pop_mean, every phi, every psi.
        const int nrater = (n - 2) / 2;
        params.push_back(param("pop_var", "pop_var", fs.file));
        params.push_back(param("pop_mean", "pop_mean", fs.file));
        target[0][0] = base;
        target[0][1] = base + 1;
        for (int k = 0; k < nrater; ++k) {
            params.push_back(param(indexed("phi", k), "phi", fs.file));
            // With three raters the line is pop_var, pop_mean and three phi, psi pairs, and its
            // eight values go to columns 0, 1, 2, 5, 3, 6, 4, 7 counted from base.
            target[0][static_cast<std::size_t>(2 + 2 * k)] = base + 2 + static_cast<std::size_t>(k);
        }
        for (int k = 0; k < nrater; ++k) {
            params.push_back(param(indexed("psi", k), "psi", fs.file));
            target[0][static_cast<std::size_t>(3 + 2 * k)] = base + 2 + static_cast<std::size_t>(nrater + k);
        }
    } else if (fs.file == "mode.out") {
        // Modes 1 .. nmode (mode 0 is the reference and never written).
        const int nmode = n / 2;
        // With two modes the line is shift, spread, shift, spread, and its values go to columns 0,
        // 2, 1, 3 of this file.
        for (int m = 1; m <= nmode; ++m) {
            target[0][static_cast<std::size_t>(2 * (m - 1))] = params.size();
            params.push_back(param(indexed("mode_shift", m), "mode_shift", fs.file));
        }
        for (int m = 1; m <= nmode; ++m) {
            target[0][static_cast<std::size_t>(2 * (m - 1) + 1)] = params.size();
            params.push_back(param(indexed("mode_spread", m), "mode_spread", fs.file));
        }
    } else if (fs.file == "eta.out" || fs.file == "tau.out") {
        const std::string family = fs.file == "eta.out" ? "eta" : "tau";
        // The last value of a line is the variance and gets a name without an index: 3 values give
        // eta[0], eta[1], eta_var. An empty file adds no column.
        for (int j = 0; j + 1 < n; ++j) {
            target[0][static_cast<std::size_t>(j)] = params.size();
            params.push_back(param(indexed(family, j), family, fs.file));
        }
        if (n > 0) {
            target[0][static_cast<std::size_t>(n - 1)] = params.size();
            params.push_back(param(family + "_var", family + "_var", fs.file));
        }
    }
}

// Contrasts that the model identifies though their parts are weakly
// identified: in gradex-mc the common level of the rater shifts trades
// against the rated items' locations, the shifts about their mean do not.
long contrast_columns(const ChainSet& chains) {
    // Must equal the number of columns that add_contrasts will append, since read_chain_set sizes
    // its memory check and its reserve by it.
    if (chains.estimator != Estimator::mixed)
        return 0;
    return std::count_if(chains.params.begin(), chains.params.end(),
                         [](const Parameter& p) { return p.family == "phi"; });
}

}  // namespace

// Appends, for each rater shift, its deviation from the mean shift of the same chain and draw:
// shifts 1, 2 and 6 have mean 3 and give phi_c -2, -1 and 3. It reads the draws, so they must be
// in place first, and a second call would append a second set.
void add_contrasts(ChainSet& chains) {
    std::vector<std::size_t> phi;
    for (std::size_t p = 0; p < chains.nparam(); ++p)
        if (chains.params[p].family == "phi" && !chains.params[p].derived)
            phi.push_back(p);
    if (chains.estimator != Estimator::mixed || phi.empty())
        return;
    const std::size_t first = chains.nparam();
    for (std::size_t k = 0; k < phi.size(); ++k)
        chains.params.push_back(Parameter{indexed("phi_c", static_cast<long>(k)), "phi_c", "", true});
    // The vector gains room at its end, and the draws already read keep their positions in it.
    // Should it have to reallocate, pointers taken from draws() earlier become invalid.
    chains.values.resize(chains.nparam() * static_cast<std::size_t>(chains.nchain) *
                         static_cast<std::size_t>(chains.ndraw));
    const double nrater = static_cast<double>(phi.size());
    for (int c = 0; c < chains.nchain; ++c)
        for (long i = 0; i < chains.ndraw; ++i) {
            double sum = 0.0;
            for (std::size_t p : phi)
                sum += chains.draws(p, c)[i];
            const double mean = sum / nrater;
            for (std::size_t k = 0; k < phi.size(); ++k)
                chains.draws(first + k, c)[i] = chains.draws(phi[k], c)[i] - mean;
        }
}

// Makes one ChainSet of the folders in two passes: the first scans the shapes, which settle the
// common number of sweeps, the burn-in and the memory needed; the second parses the kept draws
// into columns allocated in between. chains is assigned at the very end, so a failure leaves the
// caller's set as it was. Warnings gathered before a failure stay in the result.
ReadResult read_chain_set(const ReadRequest& request, ChainSet& chains) {
    ReadResult result;
    auto fail_with = [&](const Failure& f) {
        result.status = f.status;
        result.message = f.message;
        return result;
    };
    if (request.dirs.empty())
        return fail_with(failure(kExitBadArgument, "no chain folder given"));
    const std::size_t nchain = request.dirs.size();
    // Each chain's files scanned on its own thread; failures and warnings
    // are taken in chain order.
    std::vector<ChainShape> shapes(nchain);
    // One slot per chain, sized beforehand, so that no two threads touch the same element.
    std::vector<Failure> scanned(nchain);
    std::vector<std::vector<std::string>> scan_warnings(nchain);
    for_each_index(nchain, request.threads,
                   [&](std::size_t c) { scanned[c] = shape_of(request.dirs[c], shapes[c], scan_warnings[c]); });
    // Chain 0 is the reference for the others; a failed scan of it returns before a comparison
    // uses its shape.
    for (std::size_t c = 0; c < nchain; ++c) {
        Failure f = scanned[c];
        if (f.status == 0 && c > 0)
            f = same_shape(request.dirs[c], shapes[c], request.dirs[0], shapes[0]);
        if (f.status != 0)
            return fail_with(f);
        result.warnings.insert(result.warnings.end(), scan_warnings[c].begin(), scan_warnings[c].end());
    }
    // Chains of different lengths are cut to the shortest.
    std::size_t shortest = 0;
    std::size_t longest = 0;
    long adapt = 0;
    for (std::size_t c = 0; c < nchain; ++c) {
        if (shapes[c].sweeps < shapes[shortest].sweeps)
            shortest = c;
        if (shapes[c].sweeps > shapes[longest].sweeps)
            longest = c;
        // The longest adaptation applies to all chains, as they share one burn-in.
        adapt = std::max(adapt, shapes[c].adapt);
    }
    const long nsweep = shapes[shortest].sweeps;
    if (shapes[longest].sweeps != nsweep)
        result.warnings.push_back("chains of different lengths cut to the shortest: " + std::to_string(nsweep) +
                                  " sweeps (" + request.dirs[shortest] + "; " + request.dirs[longest] + " has " +
                                  std::to_string(shapes[longest].sweeps) + ")");
    long burn = request.burn;
    // A negative burn asks for the default, half of the sweeps or the adaptation if that is
    // longer. Of 1000 sweeps, an adaptation of 300 gives 500 and one of 700 gives 700, while 1000
    // leaves nothing and is refused.
    if (burn < 0) {
        burn = std::max(nsweep / 2, adapt);
        if (burn >= nsweep)
            return fail_with(failure(kExitBadArgument, "the adaptation of " + std::to_string(adapt) +
                                                           " sweeps recorded in run.json leaves none of the " +
                                                           std::to_string(nsweep) + " sweeps to keep"));
    } else if (burn >= nsweep) {
        return fail_with(failure(kExitBadArgument, "--burn " + std::to_string(burn) + ": not below the " +
                                                       std::to_string(nsweep) + " sweeps of each chain"));
    } else if (burn < adapt) {
        result.warnings.push_back("--burn " + std::to_string(burn) + " keeps sweeps of the adaptation (" +
                                  std::to_string(adapt) + " sweeps, run.json): they are not draws of the posterior");
    }
    // A thin of 0 or less counts as 1, which also keeps the division for ndraw from dividing by 0.
    const long thin = std::max(1L, request.thin);

    ChainSet set;
    set.estimator = shapes[0].estimator;
    set.dirs = request.dirs;
    set.nchain = static_cast<int>(nchain);
    set.nsweep = nsweep;
    set.burn = burn;
    set.thin = thin;
    set.adapt = adapt;
    // Rounded up, the count of burn, burn + thin and so on below nsweep: 500 sweeps with thin 3
    // give 502 / 3 = 167 draws. burn is below nsweep here, so there is at least one.
    set.ndraw = (nsweep - burn + thin - 1) / thin;
    std::vector<std::vector<std::vector<std::size_t>>> targets;
    // The first chain's files serve for all, since same_shape has found counts and examinees
    // equal. targets gets an entry for empty files too, so that its index is that of files.
    for (const FileShape& fs : shapes[0].files) {
        targets.emplace_back();
        name_columns(shapes[0].monitored, fs, set.params, targets.back());
    }
    const std::size_t ncolumn = set.params.size() + static_cast<std::size_t>(contrast_columns(set));
    // Computed in double, where a product too large for an integer type does not wrap. 1000
    // columns, 4 chains and 5000 draws take 1.6e8 bytes.
    const double bytes = static_cast<double>(ncolumn) * static_cast<double>(nchain) *
                         static_cast<double>(set.ndraw) * sizeof(double);
    const std::string shortfall = memory_shortfall(bytes);
    if (!shortfall.empty())
        return fail_with(failure(kExitBadArgument, "the kept draws need " + gigabytes(bytes) + ", " + shortfall +
                                                       " (keep fewer with --burn or --thin)"));
    // Room for the contrasts is reserved now, so that add_contrasts can grow values without a
    // reallocation, which would for a time hold the old and the new block, more than the check
    // above allowed for.
    set.values.reserve(ncolumn * nchain * static_cast<std::size_t>(set.ndraw));
    // This size must be set before the tasks take pointers from draws(), and must not change until
    // they have finished.
    set.values.resize(set.params.size() * nchain * static_cast<std::size_t>(set.ndraw));

    // One task per chain and file, each writing its own columns.
    struct Task {
        std::string path;
        FileColumns columns;
        long lines = 0;
        int status = 0;
        std::string message;
    };
    std::vector<Task> tasks;
    for (std::size_t c = 0; c < nchain; ++c)
        for (std::size_t k = 0; k < shapes[0].files.size(); ++k) {
            const FileShape& fs = shapes[0].files[k];
            if (fs.counts.empty())
                continue;
            Task t;
            t.path = in_dir(request.dirs[c], fs.file);
            // The chain's own line count, unlike counts: chains may differ in length though not in
            // shape.
            t.lines = shapes[c].files[k].lines;
            t.columns.counts = fs.counts;
            for (const auto& row : targets[k]) {
                t.columns.dest.emplace_back();
                for (std::size_t p : row)
                    t.columns.dest.back().push_back(set.draws(p, static_cast<int>(c)));
            }
            tasks.push_back(std::move(t));
        }
    // Tasks differ in chain or in file, and each file has its own columns, so no two tasks are
    // given the same destination. status and message go to the task's own slot and are read after
    // the threads have joined.
    for_each_index(tasks.size(), request.threads, [&](std::size_t i) {
        const KeptSweeps keep{tasks[i].lines, nsweep, burn, thin};
        tasks[i].status = parse_draw_file(tasks[i].path, tasks[i].columns, keep, tasks[i].message);
    });
    // Taken in task order, so the failure reported does not depend on which thread finished first.
    for (const Task& t : tasks)
        if (t.status != 0)
            return fail_with(failure(t.status, t.message));
    add_contrasts(set);
    chains = std::move(set);
    return result;
}

}  // namespace summary
