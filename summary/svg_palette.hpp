// The report's colours: the Okabe–Ito palette (Okabe and Ito 2008, "Color
// Universal Design"), chosen because its eight colours stay apart for readers
// with any common colour-vision deficiency. Every chain also has its own
// line pattern, so that chains stay apart in a greyscale print too.
#pragma once

#include <cstddef>

namespace report {

struct ChainStyle {
    const char* colour;
    const char* dash;  // stroke-dasharray, empty for a solid line
};

// Ordered so that neighbouring chains differ most in lightness; the pale
// yellow comes last because it shows poorly on white.
inline constexpr ChainStyle kChainStyles[] = {
    {"#0072B2", ""},        // blue, solid
    {"#E69F00", "7 3"},     // orange, dashed
    {"#009E73", "2 2"},     // bluish green, dotted
    {"#D55E00", "9 3 2 3"}, // vermillion, dash-dot
    {"#CC79A7", "4 4"},     // reddish purple
    {"#56B4E9", "12 3"},    // sky blue
    {"#000000", "2 5"},     // black
    {"#F0E442", "6 2 2 2 2 2"},  // yellow
};
inline constexpr std::size_t kChainStyleCount = sizeof kChainStyles / sizeof kChainStyles[0];

inline const ChainStyle& chain_style(std::size_t chain) { return kChainStyles[chain % kChainStyleCount]; }

// Marks that are not chains: intervals, densities, histograms and points.
inline constexpr const char* kInk = "#0072B2";     // blue
inline constexpr const char* kAccent = "#D55E00";  // vermillion: marked rows
inline constexpr const char* kWarn = "#C00000";    // the red of a warning title

}  // namespace report
