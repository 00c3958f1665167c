/*
 * Runs the gradex and gradex-mc programs on faulty input tables and compares exit status, error
 * text and output folder with what is expected. The first test builds a small valid table, spoils
 * one place per case and takes the expected message from a list of cases; the mixed-format test
 * does the same with three tables for gradex-mc. The others cover a file that cannot be opened, an
 * option used without its partner, and input without an end. Status 4 goes with faulty table
 * content, 2 with a faulty command line and 3 with a table that cannot be opened.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "table_runs.hpp"

using namespace table_test;

namespace {

// Two examinees rated by 8 raters on one item, in mode 1: rows from line 2,
// examinee e0's first.
std::string rows(const std::string& header = "examinee,item,rater,score,mode") {
    // Only the header text varies: the rows below keep five fields, so a header of another width
    // or wording is at odds with them.
    std::string t = header + "\n";
    for (int e = 0; e < 2; ++e)
        for (int k = 0; k < 8; ++k)
            t += "e" + std::to_string(e) + ",q,r" + std::to_string(k) + "," + std::to_string((e + k) % 3) + ",1\n";
    return t;
}

// The table with line n (from 1) replaced.
std::string with_line(const std::string& table, int n, const std::string& line) {
    std::vector<std::string> lines = split_lines(table);
    lines[static_cast<std::size_t>(n - 1)] = line;
    // The lines are joined again with a newline after each, so the replaced line keeps its number
    // and so do those after it.
    std::string out;
    for (const std::string& l : lines)
        out += l + "\n";
    return out;
}

// One refusal: the input files, the words of the command line and the exact outcome. The message
// is compared whole, so a change of wording in the program has to be made here too.
struct BadTable {
    // Only labels a failed check; it need not be unique ("missing column" appears twice).
    const char* what;
    std::string table;
    // An empty string means that neither i.csv nor the --items option is given.
    std::string items;                // items.csv, when the case passes --items
    // Normally the single NSIM; empty or with extra words in the cases that test the command line
    // itself.
    std::vector<std::string> counts;  // the words after the options
    int status;
    std::string message;  // standard error, without "gradex: " and the newline
};

// Shared by the messages for an unknown and for a missing column, which end in the same list.
const std::string kColumns = "the table's columns are examinee, item, rater, score and mode (optional)";

std::vector<BadTable> cases() {
    const std::string base = rows();
    // One byte over the 256 that a name may take, so the case sits right at the bound.
    const std::string long_name(257, 'a');
    return {
        {"score not whole", with_line(base, 3, "e0,q,r1,3.5,1"), "", {"5"}, 4,
         "t.csv: line 3, column score: \"3.5\" is not a whole number (a score, or empty or NA for no rating)"},
        {"unknown column", rows("examinee,item,rater,score,weight"), "", {"5"}, 4,
         "t.csv: line 1, column weight: unknown column (" + kColumns + ")"},
        {"R's row names", rows("\"\",examinee,item,rater,score"), "", {"5"}, 4,
         "t.csv: line 1, column 1: the header names no column here (R's write.csv writes its row names under an "
         "empty name unless row.names = FALSE)"},
        {"missing column", rows("examinee,item,who,score,mode"), "", {"5"}, 4,
         "t.csv: line 1, column who: unknown column (" + kColumns + ")"},
        {"missing column", "examinee,item,score\ne0,q,1\n", "", {"5"}, 4,
         "t.csv: line 1, column rater: missing from the header (" + kColumns + ")"},
        {"ragged short", with_line(base, 4, "e0,q,r2"), "", {"5"}, 4,
         "t.csv: line 4, column score: the row ends after 3 of the 5 fields the header names"},
        {"ragged long", with_line(base, 4, "e0,q,r2,1,1,7"), "", {"5"}, 4,
         "t.csv: line 4, column 6: a field beyond the 5 columns the header names"},
        {"name over the bound", with_line(base, 5, long_name + ",q,r3,1,1"), "", {"5"}, 4,
         "t.csv: line 5, column examinee: a field longer than 256 bytes (the longest a name may be)"},
        {"not UTF-8", with_line(base, 3, "e\xe9,q,r1,1,1"), "", {"5"}, 4,
         "t.csv: line 3, column examinee: byte 2 of the field is not UTF-8 (save the table as UTF-8)"},
        {"duplicated rating", with_line(base, 6, "e0,q,r1,2,1"), "", {"5"}, 4,
         "t.csv: line 6: examinee \"e0\", item \"q\" and rater \"r1\" are given a second time (first at line 3): "
         "one row per rating"},
        {"unclosed quote", with_line(base, 3, "e0,\"q,r1,1,1"), "", {"5"}, 4,
         "t.csv: line 3, column item: the quoted field that starts here has no closing quote"},
        {"quote inside", with_line(base, 3, "e0,q\"x,r1,1,1"), "", {"5"}, 4,
         "t.csv: line 3, column item: a quote inside an unquoted field (quote the whole field and double the quote)"},
        {"text after quote", with_line(base, 3, "e0,\"q\"x,r1,1,1"), "", {"5"}, 4,
         "t.csv: line 3, column item: a separator or the end of the line is expected after the closing quote"},
        {"two modes", with_line(base, 10, "e1,q,r0,1,2"), "", {"5"}, 4,
         "t.csv: line 10, column mode: mode 2 for item \"q\" and rater \"r0\", given mode 1 at line 2 (a rater "
         "scores an item in one mode)"},
        {"no mode", with_line(with_line(base, 2, "e0,q,r0,1,0"), 10, "e1,q,r0,1,NA"), "", {"5"}, 4,
         "t.csv: line 2, column mode: item \"q\" and rater \"r0\" are rated but no row gives their mode (a code 1 "
         "or more)"},
        {"mode not a code", with_line(base, 2, "e0,q,r0,1,x"), "", {"5"}, 4,
         "t.csv: line 2, column mode: \"x\" is not a mode code (a whole number 1 or more; 0, empty or NA for none)"},
        {"too few raters", "examinee,item,rater,score\ne0,q,r0,1\ne0,q,r1,0\n", "", {"5"}, 4,
         "t.csv: 2 raters, at least 8 are needed (raters 0 to 6 form the first rater group, 7 onwards the second)"},
        {"negative score", with_line(base, 2, "e0,q,r0,-1,1"), "", {"5"}, 4,
         "t.csv: line 2, column score: score -1 is below 0 (an item table with a lowest category gives a scale "
         "that starts elsewhere)"},
        {"outside the item table", base, "item,categories,lowest\nq,2,1\n", {"5"}, 4,
         "t.csv: line 2, column score: score 0 is outside 1..2, the categories the item table gives item \"q\""},
        {"item table categories", base, "item,categories\nq,1\n", {"5"}, 4,
         "i.csv: line 2, column categories: \"1\": a whole number of categories from 2 to 1000000 is expected"},
        {"empty table", "", "", {"5"}, 4, "t.csv: the table is empty (a header line naming its columns is expected)"},
        {"header only", "examinee,item,rater,score\n", "", {"5"}, 4,
         "t.csv: the table holds no rating (a row per rating after the header)"},
        {"column twice", rows("examinee,item,rater,score,item"), "", {"5"}, 4,
         "t.csv: line 1, column item: the header names this column twice"},
        {"NSIM missing", base, "", {}, 2, "--table FILE: NSIM is missing (gradex [OPTIONS] --table FILE NSIM)"},
        {"NSIM not whole", base, "", {"5x"}, 2, "--table FILE NSIM: \"5x\" is not a whole number"},
        {"a word too many", base, "", {"450", "5"}, 2,
         "--table FILE: \"5\" follows the counts; the table gives the data and its sizes (gradex [OPTIONS] --table "
         "FILE NSIM)"},
    };
}

}  // namespace

// Every refusal is one line naming the file, the line and the column, and
// the output folder is never made.
TEST(BadTable, EachFaultIsOneLineAndNothingIsWritten) {
    for (const BadTable& c : cases()) {
        // A new folder per case, so that an i.csv or an output folder left by one case cannot
        // affect the next.
        ExampleFolder f;
        f.put("t.csv", c.table);
        std::vector<std::string> args = {"--out", "o", "--table", "t.csv"};
        // The options go before the counts, which are the positional words at the end of the
        // command line.
        if (!c.items.empty()) {
            f.put("i.csv", c.items);
            args.insert(args.end(), {"--items", "i.csv"});
        }
        args.insert(args.end(), c.counts.begin(), c.counts.end());
        const RunResult r = f.gradex(args);
        EXPECT_EQ(r.status, c.status) << c.what << ": " << r.err;
        // Equality with a single closing newline also proves that nothing else, such as a warning,
        // was printed.
        EXPECT_EQ(r.err, "gradex: " + c.message + "\n") << c.what;
        EXPECT_EQ(r.out, "") << c.what;
        EXPECT_FALSE(std::filesystem::exists(f.dir.path / "o")) << c.what;
    }
}

// A table that cannot be read is status 3; --items alone is refused.
TEST(BadTable, UnreadableTableAndItemsWithoutTable) {
    ExampleFolder f;
    // Status 3 is for a file that cannot be opened, unlike the 4 given for one that is read and
    // found faulty.
    RunResult r = f.gradex({"--table", "none.csv", "5"});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "gradex: none.csv: cannot open: No such file or directory\n");
    // The ratings come in the positional form here, so there is no table for --items to describe.
    r = f.gradex({"--items", "items.csv", "data.txt", "450", "4", "4", "5", "5", "3", "10", "2", "5"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "gradex: --items FILE describes the items of a table: give the ratings with --table FILE\n");
}

// gradex-mc's answer and rater tables: each fault one line naming the file,
// the line and the column, and nothing written.
TEST(BadTable, MixedFormatTables) {
    // Three raters in overlapping pairs: x and y rate a, x and z rate b, y and z rate c. These
    // ratings stay valid in all the cases; the faults are in the other two tables.
    const std::string ratings = "examinee,item,rater,score\na,q,x,0\na,q,y,1\nb,q,x,1\nb,q,z,0\nc,q,y,1\nc,q,z,1\n";
    const std::string answers = "examinee,item,response\na,m,1\nb,m,0\nc,m,NA\n";
    // Has a row for each of the three raters; the case that drops z is refused because the ratings
    // still name z.
    const std::string design = "rater,age\nx,30\ny,41\nz,52\n";
    struct Case {
        const char* what;
        std::string mc, raters;
        std::vector<std::string> extra;
        int status;
        std::string message;
    };
    // In "collinear" months is 12 times age (30 gives 360, 41 gives 492, 52 gives 624), so X'X is
    // singular.
    const std::vector<Case> cases = {
        {"response not 0 or 1", "examinee,item,response\na,m,3\n", design, {}, 4,
         "mc.csv: line 2, column response: \"3\" is not a response (1 right, 0 wrong, empty or NA for none)"},
        {"answer twice", "examinee,item,response\na,m,1\na,m,0\n", design, {}, 4,
         "mc.csv: line 3: examinee \"a\" and item \"m\" are given a second time (first at line 2): one row per answer"},
        {"covariate not a number", answers, "rater,age\nx,30\ny,old\nz,52\n", {}, 4,
         "raters.csv: line 3, column age: \"old\" is not a number (a covariate of the rater)"},
        {"rater without covariates", answers, "rater,age\nx,30\ny,41\n", {}, 4,
         "raters.csv: rater \"z\" of the ratings has no row (its covariates are needed for the design)"},
        {"collinear", answers, "rater,age,months\nx,30,360\ny,41,492\nz,52,624\n", {}, 4,
         "raters.csv: the design (an intercept and 2 covariates over 3 raters) has no inverse of X'X: covariates "
         "collinear, or no more raters than columns"},
        {"one of the two", answers, "", {}, 2,
         "--mc-table and --rater-table go together (the multiple-choice answers and the rater design; without both, "
         "s1MCQRX.txt and the design files are read)"},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        write_file(dir.path / "cr.csv", ratings);
        write_file(dir.path / "mc.csv", c.mc);
        std::vector<std::string> args = {GRADEX_MC_BIN, "--out", "o", "--table", "cr.csv", "--mc-table", "mc.csv"};
        // Empty text leaves out both the file and the option, which makes the "one of the two"
        // case.
        if (!c.raters.empty()) {
            write_file(dir.path / "raters.csv", c.raters);
            args.insert(args.end(), {"--rater-table", "raters.csv"});
        }
        args.push_back("5");
        const RunResult r = run_program(dir.path, args);
        EXPECT_EQ(r.status, c.status) << c.what << ": " << r.err;
        // The design warnings of so small a set come first.
        EXPECT_EQ(split_lines(r.err).back(), "gradex-mc: " + c.message) << c.what;
        EXPECT_FALSE(std::filesystem::exists(dir.path / "o")) << c.what;
    }
}

// A table that never ends (a device) is refused once its text reaches half
// the memory the process may take, not when the memory runs out.
TEST(BadTable, EndlessTableIsRefusedWithinTheMemory) {
#ifdef GRADEX_SANITIZED
    // Ends the test here, so the run below is not started in such a build.
    GTEST_SKIP() << "the sanitizers reserve more address space than the limit allows";
#endif
    ScratchDir dir;
    // The shell sets the limit, in units of 1024 bytes, and exec then replaces it with gradex,
    // which inherits the limit and whose exit status is the one seen. /dev/zero never reports an
    // end of file.
    const RunResult r = run_program(
        dir.path, {"/bin/sh", "-c", std::string("ulimit -v 1000000; exec ") + GRADEX_BIN + " --out o --table /dev/zero 5"});
    EXPECT_EQ(r.status, 4);
    // Compares only the start of the message; the part after the parenthesis is left open.
    EXPECT_EQ(r.err.rfind("gradex: /dev/zero: the table is larger than half the memory available (", 0), 0u) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir.path / "o"));
}
