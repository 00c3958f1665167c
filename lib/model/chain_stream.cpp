/*
 * Gives each thread its own source of uniforms: draw_uniform advances the stream set by
 * use_stream, or calls drand48 when none is set.
 */
#include "chain_stream.hpp"

#include <cstdlib>

#include "stream_jump.hpp"

namespace hrm {

namespace {
thread_local ChainStream* stream = nullptr;
}  // namespace

// Only the pointer is kept, so s must outlive its use.
void use_stream(ChainStream* s) { stream = s; }

ChainStream* current_stream() { return stream; }

double draw_uniform() {
    ChainStream* s = stream;
    if (s == nullptr)
        return drand48();
    s->x = (kLcgMultiplier * s->x + kLcgIncrement) & kLcgModulusMask;
    return static_cast<double>(s->x) * 0x1p-48;
}

}  // namespace hrm
