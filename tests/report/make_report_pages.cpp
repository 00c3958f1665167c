// Writes report pages of synthetic runs for the browser test: the full
// shape, a one-chain run, a run where a rater is constant and one that
// monitors 300 examinees.
#include <cstdio>
#include <fstream>
#include <string>

#include "report_page.hpp"
#include "synthetic_run.hpp"

static bool write_page(const std::string& path, const SyntheticShape& shape) {
    SyntheticRun run;
    make_synthetic_run(run, shape);
    std::ofstream out(path, std::ios::binary);
    out << report::report_page(run.input);
    return static_cast<bool>(out.flush());
}

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_report_pages DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    SyntheticShape full;
    SyntheticShape one_chain;
    one_chain.chains = 1;
    one_chain.with_scores = false;
    SyntheticShape constant;
    constant.constant_rater = true;
    constant.chains = 2;
    SyntheticShape monitored;
    monitored.monitored = 300;
    const bool ok = write_page(dir + "/synthetic.html", full) && write_page(dir + "/one_chain.html", one_chain) &&
                    write_page(dir + "/constant_rater.html", constant) &&
                    write_page(dir + "/monitored.html", monitored);
    if (!ok)
        std::fprintf(stderr, "make_report_pages: cannot write into %s\n", dir.c_str());
    return ok ? 0 : 1;
}
