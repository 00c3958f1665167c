#include "random.hpp"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace hrm {

namespace {
// The one normal variate rnorm keeps for its next call.
int normal_cached = 0;
double normal_value = 0.0;
}  // namespace

double runif(double a, double b) {
    const double u = drand48();
    return u * (b - a) + a;
}

int rdisc(const double* w, int n) {
    double s = 0.0;
    for (int i = 0; i < n; ++i)
        s += w[i];
    const double x = runif(0.0, s);
    double c = w[0];
    int i = 0;
    // Rounding may leave x above the last running sum: stop at the last index.
    while (x > c && i < n - 1) {
        ++i;
        c += w[i];
    }
    return i;
}

namespace {

// The polar method on a source of uniforms, keeping the pair's second
// variate for the next call.
template <typename Uniform>
double polar_normal(Uniform&& uniform) {
    if (normal_cached) {
        normal_cached = 0;
        return normal_value;
    }
    double y1, y2, s;
    do {
        const double u1 = uniform();
        const double u2 = uniform();
        y1 = 2.0 * u1 - 1.0;
        y2 = 2.0 * u2 - 1.0;
        s = y1 * y1 + y2 * y2;
    } while (s >= 1.0 || s == 0.0);
    const double f = std::sqrt(-2.0 * std::log(s) / s);
    normal_value = y1 * f;
    normal_cached = 1;
    return y2 * f;
}

// The drand48 recurrence on a state taken from the C library: x <- a x + c
// mod 2^48 with the default a and c, and the value x / 2^48, which is the
// double drand48 builds from the same 48 bits (exactly).
struct Stream48 {
    std::uint64_t x;
    double next() {
        x = (0x5DEECE66DULL * x + 0xBULL) & ((1ULL << 48) - 1);
        return static_cast<double>(x) * 0x1p-48;
    }
};

// seed48 hands back the state it replaces; the default multiplier and
// addend are what seed48 restores, and what every run uses.
Stream48 take_stream() {
    unsigned short zero[3] = {0, 0, 0};
    const unsigned short* old = seed48(zero);
    return {static_cast<std::uint64_t>(old[2]) << 32 | static_cast<std::uint64_t>(old[1]) << 16 | old[0]};
}

void give_stream(const Stream48& g) {
    unsigned short s[3] = {static_cast<unsigned short>(g.x & 0xFFFF), static_cast<unsigned short>((g.x >> 16) & 0xFFFF),
                           static_cast<unsigned short>((g.x >> 32) & 0xFFFF)};
    seed48(s);
}

}  // namespace

double rnorm() {
    return polar_normal([] { return drand48(); });
}

void draw_in_turn(int n, int nuniform, double* u, double* z, double* a) {
    Stream48 g = take_stream();
    auto uniform = [&g] { return g.next(); };
    for (int e = 0; e < n; ++e) {
        for (int k = 0; k < nuniform; ++k)
            *u++ = uniform();
        z[e] = polar_normal(uniform);
        a[e] = uniform();
    }
    give_stream(g);
}

void rnorm_reset_cache() { normal_cached = 0; }

double rgamma(double a) {
    if (a == 1.0)
        return -std::log(drand48());
    if (a < 1.0) {
        // Ahrens and Dieter's rejection method GS.
        const double e = 2.718281828459045;
        const double b = e / (a + e);
        for (;;) {
            const double u1 = drand48();
            const double u2 = drand48();
            if (u1 <= b) {
                const double x = std::pow(u1 / b, 1.0 / a);
                if (u2 <= std::exp(-x))
                    return x;
            } else {
                const double x = -std::log((1.0 - u1) / (a * b));
                if (u2 <= std::pow(x, a - 1.0))
                    return x;
            }
        }
    }
    // Cheng and Feast's ratio of uniforms, parallelogram form GKM2.
    const double c1 = a - 1.0;
    const double c2 = (a - 1.0 / (6.0 * a)) / c1;
    const double c3 = 2.0 / c1;
    const double c4 = 1.0 / std::sqrt(a);
    for (;;) {
        const double u1 = drand48();
        const double u2 = drand48();
        const double v = u2 + c4 * (1.0 - 1.86 * u1);
        if (std::fabs(v - 0.5) >= 0.5)
            continue;
        const double w = c2 * u2 / v;
        if (c3 * std::log(v) - std::log(w) + w < 1.0)
            return c1 * w;
    }
}

void rdisc(int count, int start, int /*ncat*/, const double* cum, int* out) {
    if (count <= 0)
        return;
    out[0] = start;
    const double u = drand48();
    int k = 0;
    while (u > cum[k])
        ++k;
    out[0] = start + k;
}

}  // namespace hrm
