// gradex-mc's six input files: the sizes line "nresp nquest ncat_1 ..
// ncat_nquest nmc drow dcol", then cr.txt, s1MCQRX.txt, s1designfull.txt,
// s1dXTX.txt, s1dXTXI.txt and s1dCDXTXI.txt, separated by '|' (a byte no
// number holds). A missing part is an empty file. Every input is read in
// full or refused with status 4 and one line naming its file.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "harness.hpp"
#include "input.hpp"
#include "variants.hpp"

using namespace hrm;
using namespace mixed;

namespace {

const char* const kFiles[] = {"cr.txt",   kMultipleChoiceFile, kDesignFile,
                              kXtxFile,   kXtxInvFile,         kXtxInvCholFile};

bool mixed_sizes(const SizedInput& in, RunSize& size) {
    const std::vector<long>& s = in.sizes;
    if (s.size() < 5)
        return false;
    const long nquest = s[1];
    if (nquest < 0 || nquest > 4 || static_cast<long>(s.size()) != nquest + 5)
        return false;
    size.filename = "cr.txt";
    size.nresp = static_cast<int>(s[0]);
    size.nquest = static_cast<int>(nquest);
    size.nmc = static_cast<int>(s[nquest + 2]);
    size.drow = static_cast<int>(s[nquest + 3]);
    size.dcol = static_cast<int>(s[nquest + 4]);
    size.nrater = size.drow;
    size.nsim = 1;
    if (size.nresp < 1 || size.nresp > 32 || size.nmc < 0 || size.nmc > 8 || size.drow < 2 || size.drow > 12 ||
        size.dcol < 1 || size.dcol >= size.drow)
        return false;
    size.nitem = size.nquest + size.nmc;
    return category_counts(s, nquest, 32, size.ncat, size.maxncat);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    enter_scratch_folder();
    SizedInput in;
    RunSize run;
    if (!split_sizes(data, size, 9, in) || !mixed_sizes(in, run))
        return -1;
    std::size_t start = 0;
    for (const char* name : kFiles) {
        const std::size_t bar = std::min(in.rest.find('|', start), in.rest.size());
        put_file(name, start < in.rest.size() ? in.rest.substr(start, bar - start) : std::string());
        start = bar + 1;
    }
    Storage storage(kMixedFormat.storage_site);
    try {
        const MixedData loaded = load_mixed_data(run, storage);
        require(loaded.rater_ratings.size() == static_cast<std::size_t>(run.drow), "one matrix per rater", "");
        design_fit(loaded);
    } catch (const Refused& r) {
        require(r.status == 4, "a bad input file gives status 4", r.message);
        bool named = false;
        for (const char* name : kFiles)
            named = named || r.message.rfind(std::string(name) + ": ", 0) == 0;
        require(named, "the message names its file", r.message);
        require_one_line(r);
    }
    return 0;
}
