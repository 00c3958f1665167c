// Small hand-made gradex data sets: every answer is scored by two raters,
// the scores follow a fixed pattern, and each (item, rater) pair has one mode.
#pragma once

#include <string>
#include <vector>

struct Fixture {
    int nresp = 430;
    std::vector<int> ncat{2, 3, 5};
    int nrater = 8;
    int nmode = 2;
    int nsim = 3;
    // Examinees r with r % unscored_every == unscored_phase get no score on item 0.
    int unscored_every = 11;
    int unscored_phase = 5;
    // Mode codes given: 1..used_modes (0: all nmode); modes above are unused.
    int used_modes = 0;

    int nquest() const { return static_cast<int>(ncat.size()); }
    bool scored(int r, int q, int k) const {
        if (q == 0 && r % unscored_every == unscored_phase)
            return false;
        return k == (r + q) % nrater || k == (r + q + 3) % nrater;
    }
    int score(int r, int q, int k) const { return scored(r, q, k) ? (r * 7 + q * 3 + k) % ncat[q] : ncat[q]; }
    int mode(int q, int k) const { return 1 + (q + k) % (used_modes > 0 ? used_modes : nmode); }

    // The data file: the score block, then the mode code block.
    std::string data() const {
        std::string s;
        for (int r = 0; r < nresp; ++r) {
            for (int q = 0; q < nquest(); ++q)
                for (int k = 0; k < nrater; ++k)
                    s += std::to_string(score(r, q, k)) + " ";
            s += "\n";
        }
        for (int r = 0; r < nresp; ++r) {
            for (int q = 0; q < nquest(); ++q)
                for (int k = 0; k < nrater; ++k)
                    s += std::to_string(scored(r, q, k) ? mode(q, k) : 0) + " ";
            s += "\n";
        }
        return s;
    }

    // The command line after the program word.
    std::vector<std::string> args(const std::string& file = "data.txt") const {
        std::vector<std::string> a{file, std::to_string(nresp), std::to_string(nquest())};
        for (int c : ncat)
            a.push_back(std::to_string(c));
        a.push_back(std::to_string(nrater));
        a.push_back(std::to_string(nmode));
        a.push_back(std::to_string(nsim));
        return a;
    }
};
