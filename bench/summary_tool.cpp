// Helper of bench/summary.sh.
//   summary_tool make DIR SWEEPS SEED   writes a gradex output folder of the
//       benchmark shape (6 items of 4,5,6,4,5,6 categories, 24 raters,
//       2 modes): AR(1) draws (rho 0.9) in the estimator's line formats and
//       6-digit number format, much faster than a real run of that length.
//   summary_tool read THREADS DIR...    reads the chains as gradex-summary
//       does and prints the seconds it took and the bytes of draw files.
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "draws.hpp"

namespace {

// One simulated output column: x is the standardised state that next() advances, and the written
// value is mean + sd * x. Because x starts at 0, early draws lie closer to the mean; the variance
// of x after n steps is 1 - 0.81^n, so 0.19 after the first.
struct Column {
    double mean;
    double sd;
    double x = 0.0;
};

// Appends v as %g with 6 significant digits writes it.
void put_g(std::string& s, double v) {
    // The longest 6-digit result, such as -1.23457e-308, takes 13 characters, so 32 leave no way
    // to run out of room. to_chars writes no terminating zero, which is why the append ends at
    // r.ptr.
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 6);
    s.append(buf, r.ptr);
}

int make(const std::string& dir, long sweeps, unsigned seed) {
    const std::vector<int> ncat = {4, 5, 6, 4, 5, 6};
    const int nrater = 24;
    const int nmode = 2;
    std::filesystem::create_directories(dir);
    std::mt19937_64 gen(seed);
    std::normal_distribution<double> z;
    const double rho = 0.9;
    // Keeps the long-run variance of x at 1 (0.81 * 1 + 0.19), so a column's sd is the spread its
    // draws settle to.
    const double innov = std::sqrt(1.0 - rho * rho);
    // All columns draw from the one generator, so the order of the calls below decides which
    // column gets which number. Reordering the writes changes the output of a given seed.
    auto next = [&](Column& c) {
        c.x = rho * c.x + innov * z(gen);
        return c.mean + c.sd * c.x;
    };
    std::vector<Column> theta(5, {0.0, 0.8}), beta(ncat.size(), {0.0, 0.3}), gamma, rater, mode;
    // An item with n categories gets n - 1 columns with means spread evenly over -1 .. 1: n = 4
    // gives -1, 0, 1. The divisor n - 2 requires n to be at least 3.
    for (int n : ncat)
        for (int k = 0; k < n - 1; ++k)
            gamma.push_back({-1.0 + 2.0 * k / (n - 2), 0.2});
    Column pop_var{0.5, 0.05}, pop_mean{0.0, 0.05};
    // Each rater adds two adjacent columns, the first with a mean cycling through -0.2 .. 0.2.
    // With the two population columns in front, a line of mu_sig_rater.out holds 2 + 2 * 24 = 50
    // numbers.
    for (int r = 0; r < nrater; ++r) {
        rater.push_back({0.1 * (r % 5 - 2), 0.05});
        rater.push_back({1.0, 0.05});
    }
    for (int m = 0; m < nmode; ++m) {
        mode.push_back({0.2, 0.05});
        mode.push_back({1.0, 0.05});
    }
    struct Out {
        std::FILE* f;
        std::string buf;
    };
    auto open = [&](const char* name) {
        return Out{std::fopen((dir + "/" + name).c_str(), "w"), {}};
    };
    Out th = open("theta.out"), ga = open("gamma.out"), be = open("beta.out"), mu = open("mu_sig_rater.out"),
        mo = open("mode.out");
    for (Out* o : {&th, &ga, &be, &mu, &mo})
        if (o->f == nullptr)
            return 1;
    // Text gathers in memory and goes out once it passes 1 MiB, which keeps the number of writes
    // small; force sends a shorter remainder.
    auto flush = [](Out& o, bool force) {
        if (force || o.buf.size() > (1 << 20)) {
            std::fwrite(o.buf.data(), 1, o.buf.size(), o.f);
            o.buf.clear();
        }
    };
    for (long s = 0; s < sweeps; ++s) {
        // Runs on across the items of a sweep, in the order gamma was filled, and starts again at
        // 0 for the next sweep.
        std::size_t g = 0;
        for (std::size_t q = 0; q < ncat.size(); ++q) {
            for (int k = 0; k < ncat[q] - 1; ++k) {
                put_g(ga.buf, next(gamma[g++]));
                ga.buf += '\t';
            }
            // Ends the line per item, so gamma.out gets six lines a sweep where the other files
            // get one.
            ga.buf += '\n';
            put_g(be.buf, next(beta[q]));
            be.buf += '\t';
        }
        be.buf += '\n';
        put_g(mu.buf, next(pop_var));
        mu.buf += ' ';
        put_g(mu.buf, next(pop_mean));
        mu.buf += ' ';
        for (Column& c : rater) {
            put_g(mu.buf, next(c));
            mu.buf += ' ';
        }
        mu.buf += '\n';
        for (Column& c : mode) {
            put_g(mo.buf, next(c));
            mo.buf += ' ';
        }
        mo.buf += '\n';
        // Here the separator goes between values only; the other files also leave one after the
        // last value.
        for (std::size_t k = 0; k < theta.size(); ++k) {
            if (k > 0)
                th.buf += ' ';
            put_g(th.buf, next(theta[k]));
        }
        th.buf += '\n';
        for (Out* o : {&th, &ga, &be, &mu, &mo})
            flush(*o, false);
    }
    for (Out* o : {&th, &ga, &be, &mu, &mo}) {
        flush(*o, true);
        std::fclose(o->f);
    }
    return 0;
}

int read(int threads, const std::vector<std::string>& dirs) {
    // File sizes are summed before the clock starts, so the directory walk does not count towards
    // the reported seconds.
    double bytes = 0.0;
    for (const std::string& d : dirs)
        for (const auto& e : std::filesystem::directory_iterator(d))
            if (e.path().extension() == ".out" && e.path().filename() != "log.out")
                bytes += static_cast<double>(e.file_size());
    summary::ReadRequest request;
    request.dirs = dirs;
    request.threads = threads;
    summary::ChainSet chains;
    const auto start = std::chrono::steady_clock::now();
    const summary::ReadResult r = summary::read_chain_set(request, chains);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (r.status != 0) {
        std::fprintf(stderr, "summary_tool: %s\n", r.message.c_str());
        return 1;
    }
    std::printf("%.6f %.0f %zu %ld\n", seconds, bytes, chains.nparam(), chains.ndraw);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    // argc includes the program name, so make takes exactly three arguments after its mode and
    // read needs a thread count and at least one folder.
    if (mode == "make" && argc == 5)
        return make(argv[2], std::atol(argv[3]), static_cast<unsigned>(std::atol(argv[4])));
    if (mode == "read" && argc >= 4)
        return read(std::atoi(argv[2]), std::vector<std::string>(argv + 3, argv + argc));
    std::fprintf(stderr, "usage: summary_tool make DIR SWEEPS SEED | read THREADS DIR...\n");
    return 2;
}
