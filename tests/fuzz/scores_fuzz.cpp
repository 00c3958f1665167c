// gradex-summary's reader of scores.out and the pooling of the chains: the
// sizes line "chains" (1 or 2), then each chain's scores.out, separated by
// '|'. Every input is pooled or refused with one line and status 2, 3 or 4.
#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "harness.hpp"
#include "scores.hpp"

using namespace summary;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    enter_scratch_folder();
    SizedInput in;
    if (!split_sizes(data, size, 1, in) || in.sizes.size() != 1 || in.sizes[0] < 1 || in.sizes[0] > 2)
        return -1;
    std::vector<std::string> dirs;
    std::size_t start = 0;
    for (long c = 0; c < in.sizes[0]; ++c) {
        const std::size_t bar = std::min(in.rest.find('|', start), in.rest.size());
        const std::string dir = "s" + std::to_string(c);
        ::mkdir(dir.c_str(), 0777);
        put_file((dir + "/scores.out").c_str(), start < in.rest.size() ? in.rest.substr(start, bar - start) : "");
        start = bar + 1;
        dirs.push_back(dir);
    }
    std::vector<ChainScores> chains;
    const ReadResult r = read_scores(dirs, chains);
    if (r.status != 0) {
        require(r.status == 2 || r.status == 3 || r.status == 4, "a refusal gives status 2, 3 or 4", r.message);
        require_printable_line(r.message);
        return 0;
    }
    require(chains.size() == dirs.size() && !chains[0].examinee.empty(), "every chain read", "");
    for (const ChainScores& c : chains) {
        require(c.examinee == chains[0].examinee, "the chains list the same examinees", "");
        for (const long s : c.sweeps)
            require(s >= 0 && s <= 2147483647 && (s > 0) == c.counted, "sweeps are counts of one run",
                    std::to_string(s));
    }
    const ScoreTable t = pool_scores(chains);
    require(t.rows.size() == chains[0].examinee.size(), "a pooled row per examinee", std::to_string(t.rows.size()));
    for (const PooledScore& p : t.rows)
        require(p.sweeps >= 0, "pooled sweeps are a count", std::to_string(p.sweeps));
    return 0;
}
