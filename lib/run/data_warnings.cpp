/*
 * Counts the words of a data file with one stdio scanner, either over a whole file opened by path
 * or from where a reader stopped, and turns doubtful counts into warnings. Both warning checks
 * stay silent when nothing is odd and send their text through warn, so that every line has the
 * same form.
 */
#include "data_warnings.hpp"

#include <cctype>
#include <cstdio>

namespace hrm {

namespace {

// Counts the whitespace-separated words from f's position to its end.
long count_words(std::FILE* f) {
    // A word is counted at its first character, so the last one needs no space after it: "12
    // 7\n3" gives 3, and an empty file 0.
    long words = 0;
    bool in_word = false;
    for (int c = std::getc(f); c != EOF; c = std::getc(f)) {
        const bool space = std::isspace(c) != 0;
        if (!space && !in_word)
            ++words;
        in_word = !space;
    }
    return words;
}

}  // namespace

void warn(const char* program, const std::string& message) {
    // Output already buffered for standard output goes out first, so the warning does not appear
    // ahead of it.
    std::fflush(stdout);
    std::fprintf(stderr, "%s: warning: %s\n", program, message.c_str());
}

long count_values(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "r");
    if (f == nullptr)
        return -1;
    const long n = count_words(f);
    std::fclose(f);
    return n;
}

// Counting reads to the end of the file, so take every needed value first; a second call finds 0.
long values_left(TokenFile& in) { return in.f != nullptr ? count_words(in.f) : 0; }

void warn_values_left(const char* program, const std::string& path, long needed, long extra) {
    if (extra > 0)
        warn(program, path + ": the file holds " + std::to_string(needed + extra) + " values, the counts need " +
                          std::to_string(needed) + "; the last " + std::to_string(extra) +
                          " are not read (is NRESP or another count too small?)");
}

void warn_unused_top_categories(const char* program, const std::string& path, const std::vector<int>& ncat,
                                const std::vector<int>& highest) {
    // Categories run from 0: with ncat 5 the top one is 4, so a highest of 3, or of -1, warns.
    // highest needs an entry for each item of ncat.
    for (std::size_t q = 0; q < ncat.size(); ++q)
        if (highest[q] < ncat[q] - 1)
            warn(program, path + ": item " + std::to_string(q) + ": no rater used its highest category " +
                              std::to_string(ncat[q] - 1) + " (is its category count " + std::to_string(ncat[q]) +
                              " right?)");
}

}  // namespace hrm
