#include <gtest/gtest.h>

#include "state_helpers.hpp"

using namespace hrm;
using namespace ratermode;

namespace {

// The mode table of one (item, rater) pair read from a file in which only
// that pair's mode codes vary.
TEST(RatermodeData, ModeOfAPairIsItsFirstNonzeroCodeInExamineeOrder) {
    struct Case {
        std::vector<int> codes;  // mode code of (item 0, rater 0) per examinee
        int mode;
    };
    const Case cases[] = {
        {{0, 0, 0, 0, 0, 2, 1}, 2},  // zeros first, later codes ignored
        {{1, 2, 2, 2, 2, 2, 2}, 1},
        {{0, 1, 0, 0, 0, 0, 0}, 1},  // examinee 6's score has code 0: the pair's mode applies
        {{0, 0, 0, 0, 0, 0, 0}, 0},  // never coded (and never scored)
    };
    for (const Case& c : cases) {
        Fixture f;
        f.nresp = 7;
        f.nmode = 2;
        std::string text;
        for (int r = 0; r < 7; ++r) {
            for (int q = 0; q < 3; ++q)
                for (int k = 0; k < 8; ++k)
                    // Rater 0 scores item 0 only for examinee 6, and only when
                    // the pair has a mode; the codes of the missing scores
                    // still decide the pair's mode.
                    text += std::to_string((q == 0 && k == 0) ? (c.mode != 0 && r == 6 ? 1 : 2) : f.score(r, q, k)) +
                            " ";
        }
        for (int r = 0; r < 7; ++r)
            for (int q = 0; q < 3; ++q)
                for (int k = 0; k < 8; ++k)
                    text += std::to_string((q == 0 && k == 0) ? c.codes[r] : (f.scored(r, q, k) ? f.mode(q, k) : 0)) +
                            " ";
        ScratchDir dir;
        RunSize size;
        size.filename = (dir.path / "d.txt").string();
        write_file(size.filename, text);
        size.nresp = 7;
        size.nquest = 3;
        size.ncat = f.ncat;
        size.nrater = 8;
        size.nmode = 2;
        size.maxncat = 5;
        Storage storage{kRaterMode.storage_site};
        const RaterData data = load_rater_data(size, storage);
        EXPECT_EQ(data.mode_by_item[0], c.mode);
        // The rest of the table, and each rater's scores beside it.
        for (int q = 0; q < 3; ++q)
            for (int k = 0; k < 8; ++k) {
                if (q == 0 && k == 0)
                    continue;
                EXPECT_EQ(data.mode_of(q, k), f.mode(q, k));
                EXPECT_EQ(data.rater_ratings[k].elem[3 * 3 + q], f.score(3, q, k));
            }
        // The record of the ratings given holds each score with its pair's mode.
        auto given = [&](int r, int q, int k) {
            for (const Rating& g : data.ratings.given)
                if (g.examinee == r && g.item == q && g.rater == k)
                    return g;
            return Rating{r, q, k, f.ncat[q], -1};
        };
        EXPECT_EQ(given(6, 0, 0).score, c.mode != 0 ? 1 : 2);
        EXPECT_EQ(given(6, 0, 0).mode, c.mode != 0 ? c.mode : -1);
        EXPECT_EQ(given(3, 1, 2).score, f.score(3, 1, 2));
        if (f.scored(3, 1, 2)) {
            EXPECT_EQ(given(3, 1, 2).mode, f.mode(1, 2));
        }
    }
}

}  // namespace
