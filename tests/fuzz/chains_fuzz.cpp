// chainvar's chains: the sizes line "lag", then output/uhat.out. The reader
// returns its refusals, so nothing here stands in for fail(). Every input
// is read in full or refused with one line; G and N beyond a small memory
// limit are refused before anything is allocated for them.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "chains.hpp"
#include "harness.hpp"

using namespace hrm;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SizedInput in;
    if (!split_sizes(data, size, 1, in) || in.sizes.size() != 1 || in.sizes[0] < 0 || in.sizes[0] > 1000)
        return -1;
    const double limit = 8.0 * 1024 * 1024;
    TokenFile file;
    file.path = "output/uhat.out";
    file.f = in.rest.empty() ? std::fopen("/dev/null", "r") : fmemopen(in.rest.data(), in.rest.size(), "r");
    require(file.f != nullptr, "the input opens", "");
    Chains chains;
    const ReadResult r = read_chains(file, in.sizes[0], limit, chains);
    if (r.status == 0) {
        require(chains.ngrid >= 2 && chains.ndraw >= 1, "read sizes are in range", "");
        require(run_memory_bytes(chains.ngrid, chains.ndraw, in.sizes[0]) <= limit, "the memory check holds", "");
    } else {
        require(r.status == 2 || r.status == 4, "a bad file gives status 2 or 4", r.message);
        require_one_line(Refused{r.status, r.message});
    }
    return 0;
}
