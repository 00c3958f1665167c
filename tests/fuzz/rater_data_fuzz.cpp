// gradex's data file: the sizes line "nresp nquest ncat_1 .. ncat_nquest
// nrater nmode", then the file. Every input is read in full or refused with
// status 4 and one line naming the file; nothing may crash, leak or hang.
#include <cstddef>
#include <cstdint>

#include "harness.hpp"
#include "input.hpp"
#include "variants.hpp"

using namespace hrm;
using namespace ratermode;

namespace {

// Small sizes keep each input fast; the sizes' own limits are tested apart.
bool rater_sizes(const SizedInput& in, RunSize& size) {
    const std::vector<long>& s = in.sizes;
    if (s.size() < 5)
        return false;
    const long nquest = s[1];
    if (nquest < 1 || nquest > 6 || static_cast<long>(s.size()) != nquest + 4)
        return false;
    size.filename = "data.txt";
    size.nresp = static_cast<int>(s[0]);
    size.nquest = static_cast<int>(nquest);
    size.nrater = static_cast<int>(s[nquest + 2]);
    size.nmode = static_cast<int>(s[nquest + 3]);
    size.nsim = 1;
    if (size.nresp < 1 || size.nresp > 64 || size.nrater < 1 || size.nrater > 16 || size.nmode < 1 ||
        size.nmode > 64)
        return false;
    return category_counts(s, nquest, 64, size.ncat, size.maxncat);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    enter_scratch_folder();
    SizedInput in;
    RunSize run;
    if (!split_sizes(data, size, 10, in) || !rater_sizes(in, run))
        return -1;
    put_file("data.txt", in.rest);
    Storage storage(kRaterMode.storage_site);
    try {
        const RaterData loaded = load_rater_data(run, storage);
        require(loaded.rater_ratings.size() == static_cast<std::size_t>(run.nrater), "one table per rater", in.rest);
    } catch (const Refused& r) {
        require(r.status == 4, "a bad data file gives status 4", r.message);
        require(r.message.rfind("data.txt: ", 0) == 0, "the message names the file", r.message);
        require_one_line(r);
    }
    return 0;
}
