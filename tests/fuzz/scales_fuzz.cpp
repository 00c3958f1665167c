// The --scales FILE reader: the sizes line "nexaminee nrater", then the
// file. The names are gradex's kinds for that many examinees and raters
// (theta[r], phi[k], psi[k], level), in its order. Every input is taken in
// full or refused with status 3 or 4 and one printable line, the scales
// untouched by a refused file; a file taken gives finite scales above 0 that read
// back bit for bit from the file write_scales writes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "adapt.hpp"
#include "harness.hpp"
#include "printable.hpp"

using namespace hrm;

namespace {

ScaleTable names_for(long nexaminee, long nrater) {
    ScaleTable t;
    for (long r = 0; r < nexaminee; ++r)
        add_scale(t, "theta[" + std::to_string(r) + "]", 1.5);
    for (long k = 0; k < nrater; ++k)
        add_scale(t, "phi[" + std::to_string(k) + "]", 0.0125);
    for (long k = 0; k < nrater; ++k)
        add_scale(t, "psi[" + std::to_string(k) + "]", 0.01);
    add_scale(t, "level", 0.04);
    return t;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    enter_scratch_folder();
    SizedInput in;
    if (!split_sizes(data, size, 2, in) || in.sizes.size() != 2 || in.sizes[0] < 0 || in.sizes[0] > 16 ||
        in.sizes[1] < 0 || in.sizes[1] > 16)
        return -1;
    put_file("scales.txt", in.rest);
    const ScaleTable start = names_for(in.sizes[0], in.sizes[1]);
    ScaleTable t = start;
    const InputCheck c = read_scales("scales.txt", t);
    if (c.status != 0) {
        require(c.status == 4, "a bad scales file gives status 4", c.message);
        require_one_line(Refused{c.status, c.message});
        require(printable(c.message) == c.message, "a refusal is printable", c.message);
        require(t.scale == start.scale, "a refused file changes no scale", c.message);
        return 0;
    }
    require(t.scale.size() == start.scale.size(), "one scale per name", "");
    for (const double v : t.scale)
        require(std::isfinite(v) && v > 0.0, "scales are finite and above 0", std::to_string(v));
    require(write_scales("written.txt", t), "the scales are written", "");
    ScaleTable back = start;
    require(read_scales("written.txt", back).status == 0 && back.scale == t.scale, "written scales read back", "");
    return 0;
}
