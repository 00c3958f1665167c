// gradex-summary's reader of the gradient sampler's nuts.out. The sizes
// line is "burn count" (each 0..4096), the rest is the file. Every input
// gives the statistics of count lines after burn or a one-line reason;
// accepted statistics count within the iterations read, each line read
// holds six words, and the counts agree with a read of the same lines
// without a burn-in.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "harness.hpp"
#include "sampler_warnings.hpp"

using namespace summary;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SizedInput input;
    if (!split_sizes(data, size, 2, input) || input.sizes.size() != 2)
        return 0;
    const long burn = input.sizes[0], count = input.sizes[1];
    if (burn < 0 || burn > 4096 || count < 0 || count > 4096)
        return 0;
    enter_scratch_folder();
    put_file("nuts.out", input.rest);
    SamplerStats s;
    std::string why;
    if (!read_sampler_stats(".", burn, count, s, why)) {
        require(!why.empty(), "a refusal gives its reason", "");
        require_printable_line(why);
        return 0;
    }
    require(why.empty() && s.dir == ".", "an accepted file gives no reason", why);
    require(s.iterations == count, "one iteration a line after the burn-in", std::to_string(s.iterations));
    require(s.divergent >= 0 && s.divergent <= count && s.at_max_depth >= 0 && s.at_max_depth <= count,
            "divergent and deepest iterations are among those read", std::to_string(s.divergent));
    require(std::isnan(s.ebfmi) || s.ebfmi >= 0.0, "E-BFMI is a ratio of sums of squares", std::to_string(s.ebfmi));
    if (count < 3)
        require(std::isnan(s.ebfmi), "no E-BFMI from fewer than 3 iterations", std::to_string(s.ebfmi));
    std::istringstream file(input.rest);
    std::string line;
    for (long n = 0; n < burn + count && std::getline(file, line); ++n) {
        std::istringstream words(line);
        std::string w;
        int nwords = 0;
        while (words >> w)
            ++nwords;
        require(nwords == 6, "a line read holds six fields", line.substr(0, 80));
    }
    // The same lines with the burn-in read as iterations.
    SamplerStats all;
    require(read_sampler_stats(".", 0, burn + count, all, why), "the lines read again without a burn-in", why);
    require(all.iterations == burn + count && all.divergent >= s.divergent && all.at_max_depth >= s.at_max_depth,
            "the burn-in's iterations add to those after it", std::to_string(all.divergent));
    return 0;
}
