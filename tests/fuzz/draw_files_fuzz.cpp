// gradex-summary's reader of an estimator's draw files, and the summary of
// what it read: the sizes line "estimator burn thin chains" (estimator 0
// gradex, 1 gradex-mc; burn -1 the default; chains 1 or 2, the second a
// copy of the first), then the estimator's draw files in their order
// (theta gamma beta mu_sig_rater mode; eta tau theta gamma beta mu_sig),
// separated by '|'. Every input is read and summarised, or refused with
// one line and status 2, 3 or 4.
#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "draws.hpp"
#include "harness.hpp"
#include "table.hpp"

using namespace summary;

namespace {

const std::vector<std::string> kFiles[] = {
    {"theta.out", "gamma.out", "beta.out", "mu_sig_rater.out", "mode.out"},
    {"eta.out", "tau.out", "theta.out", "gamma.out", "beta.out", "mu_sig.out"}};

void put_chain(const char* dir, const std::vector<std::string>& files, const std::vector<std::string>& parts) {
    ::mkdir(dir, 0777);
    for (const char* other : {"mu_sig_rater.out", "mu_sig.out"})
        std::remove((std::string(dir) + "/" + other).c_str());
    for (std::size_t k = 0; k < files.size(); ++k)
        put_file((std::string(dir) + "/" + files[k]).c_str(), parts[k]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    enter_scratch_folder();
    SizedInput in;
    if (!split_sizes(data, size, 4, in) || in.sizes.size() != 4)
        return -1;
    const long estimator = in.sizes[0], burn = in.sizes[1], thin = in.sizes[2], nchain = in.sizes[3];
    if (estimator < 0 || estimator > 1 || burn < -1 || burn > 1000 || thin < 1 || thin > 1000 || nchain < 1 ||
        nchain > 2)
        return -1;
    const std::vector<std::string>& files = kFiles[estimator];
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t k = 0; k < files.size(); ++k) {
        const std::size_t bar = std::min(in.rest.find('|', start), in.rest.size());
        parts.push_back(start < in.rest.size() ? in.rest.substr(start, bar - start) : std::string());
        start = bar + 1;
    }
    ReadRequest request;
    request.dirs = {"c0"};
    put_chain("c0", files, parts);
    if (nchain == 2) {
        put_chain("c1", files, parts);
        request.dirs.push_back("c1");
    }
    request.burn = burn;
    request.thin = thin;
    ChainSet chains;
    const ReadResult r = read_chain_set(request, chains);
    if (r.status != 0) {
        require(r.status == 2 || r.status == 3 || r.status == 4, "a refusal gives status 2, 3 or 4", r.message);
        require_printable_line(r.message);
        return 0;
    }
    require(chains.nchain == nchain && chains.nsweep > chains.burn && chains.ndraw >= 1, "read sizes are in range",
            std::to_string(chains.nsweep) + " sweeps, burn " + std::to_string(chains.burn));
    require(chains.ndraw == (chains.nsweep - chains.burn + chains.thin - 1) / chains.thin, "the kept draws counted",
            std::to_string(chains.ndraw));
    require(chains.values.size() == chains.nparam() * static_cast<std::size_t>(nchain * chains.ndraw),
            "every column holds every kept draw", std::to_string(chains.values.size()));
    for (const std::string& w : r.warnings)
        require_printable_line(w);
    const SummaryTable table = summarise(chains, Probabilities{}, 1);
    require(table.rows.size() == chains.nparam(), "a row per parameter", std::to_string(table.rows.size()));
    return 0;
}
