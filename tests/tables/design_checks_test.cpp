/*
 * Runs gradex on a table built to trigger the design warnings and compares the whole of standard
 * error, so both the wording and the order of the warnings are fixed. A second run on the
 * example's ratings must stay silent.
 */
#include <gtest/gtest.h>

#include "table_runs.hpp"

using namespace table_test;

// A design with every fault the checks name: one warning line each, naming
// the ids, and the run goes on. The example's design draws none.
TEST(DesignChecks, NameTheIdsOfEachFinding) {
    ExampleFolder f;
    std::string t = "examinee,item,rater,score\n";
    // A sound core: r0 to r7 give ten ratings each and share all ten examinees.
    for (int e = 0; e < 10; ++e)
        for (int k = 0; k < 8; ++k)
            t += "e" + std::to_string(e) + ",q,r" + std::to_string(k) + "," + std::to_string((e + k) % 3) + "\n";
    // x1 and x2 rate only f0 to f3, which nobody else rates: four ratings each and no link to the
    // core.
    for (int e = 0; e < 4; ++e)
        for (const char* k : {"x1", "x2"})
            t += "f" + std::to_string(e) + ",q," + k + "," + std::to_string(e % 3) + "\n";
    // lazy shares e0 and e1 with the core, so it is short of ratings but not cut off. NA and an
    // empty score both count as no rating, which leaves idle, g0 and g1 without one.
    t += "e0,q,lazy,1\ne1,q,lazy,2\ne2,q,idle,NA\ng0,q,r0,NA\ng1,q,r1,\n";
    f.put("design.csv", t);
    const RunResult r = f.gradex({"--out", "d", "--table", "design.csv", "2"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string w = "gradex: warning: design.csv: ";
    EXPECT_EQ(r.err,
              w + "examinees \"g0\", \"g1\" have no rating: their proficiencies are drawn from the population alone\n" +
                  w + "rater \"idle\" gives no rating: its shift and spread are drawn from their prior alone\n" + w +
                  "rater \"x1\" gives only 4 ratings: its shift and spread rest mostly on their prior\n" + w +
                  "rater \"x2\" gives only 4 ratings: its shift and spread rest mostly on their prior\n" + w +
                  "rater \"lazy\" gives only 2 ratings: its shift and spread rest mostly on their prior\n" + w +
                  "raters \"x1\", \"x2\" share no examinee with the other raters: their shifts are not identified "
                  "against the rest (the proficiencies of their examinees absorb them)\n");
    const RunResult clean = f.gradex({"--out", "c", "--table", "ratings.csv", "2"});
    EXPECT_EQ(clean.err, "");
}
