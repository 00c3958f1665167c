/*
 * Pins down the exact text of the JSON run record, since run_record_json is compared with a whole
 * literal, including member order, indentation and number format. The first test covers
 * json_string alone; the second fills a RunRecord, checks its full output, then changes a few
 * fields and looks for the parts that should differ.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <limits>
#include <string>

#include "run_record.hpp"

using namespace hrm;

TEST(RunRecord, JsonStringsAreEscaped) {
    struct Case {
        // A std::string with an explicit length can carry the zero byte of the nul case. The
        // expected text can stay a C string because that byte comes out as an escape.
        std::string in;
        const char* out;
    } cases[] = {
        {"plain", "\"plain\""},
        {"a \"quoted\" word", "\"a \\\"quoted\\\" word\""},
        {"C:\\data\\x.txt", "\"C:\\\\data\\\\x.txt\""},
        {"tab\tnew\nline\r", "\"tab\\tnew\\nline\\r\""},
        {std::string("nul\0bell\x07", 9), "\"nul\\u0000bell\\u0007\""},
        {"\x1f\b\f", "\"\\u001f\\b\\f\""},
        {"caf\xc3\xa9", "\"caf\xc3\xa9\""},  // UTF-8 passes through
        {"\xf0\x9f\x98\x80 \xe2\x82\xac", "\"\xf0\x9f\x98\x80 \xe2\x82\xac\""},
        // Bytes outside UTF-8 become the text \xNN; a C1 control its code point.
        {"run\xfe", "\"run\\\\xfe\""},
        {"\x80\xc3(\xe2\x82", "\"\\\\x80\\\\xc3(\\\\xe2\\\\x82\""},
        {"\xed\xa0\x80\xc0\xaf", "\"\\\\xed\\\\xa0\\\\x80\\\\xc0\\\\xaf\""},  // a surrogate, an overlong '/'
        {"\xc2\x85", "\"\\u0085\""},
    };
    // Invalid bytes are replaced one by one: in the case starting with 0x80, the parenthesis
    // between the bad bytes survives. The backslash of each replacement is itself escaped, so a
    // JSON reader gets the visible text.
    for (const Case& c : cases)
        EXPECT_EQ(json_string(c.in), c.out);
}

TEST(RunRecord, WholeRecord) {
    RunRecord r;
    r.program = "gradex";
    r.version = "1.0.0";
    r.command_line = {"gradex", "--out", "my \"runs\"", "data.txt"};
    r.seed = 390843727882ull;
    r.chain = 2;
    r.start_state = 281474976710655ull;
    r.start_time = 0;
    // One day plus 3661 seconds, which is 1 h 1 min 1 s, gives 1970-01-02T01:01:01Z.
    r.end_time = 86400 + 3661;
    r.sweeps_planned = 500;
    r.sweeps_done = 120;
    r.interrupted_by = SIGINT;
    r.scores_burnin = 100;
    // JSON has no NaN, so that rate is written as null. One third shows the limit of ten
    // significant digits.
    r.acceptance = {{"phi", {0.25, std::numeric_limits<double>::quiet_NaN()}}, {"mode shift", {1.0 / 3.0}}};
    EXPECT_EQ(run_record_json(r),
              "{\n"
              "  \"program\": \"gradex\",\n"
              "  \"version\": \"1.0.0\",\n"
              "  \"command_line\": [\"gradex\", \"--out\", \"my \\\"runs\\\"\", \"data.txt\"],\n"
              "  \"seed\": 390843727882,\n"
              "  \"chain\": 2,\n"
              "  \"start_state\": 281474976710655,\n"
              "  \"start_time\": \"1970-01-01T00:00:00Z\",\n"
              "  \"end_time\": \"1970-01-02T01:01:01Z\",\n"
              "  \"sweeps_planned\": 500,\n"
              "  \"sweeps_done\": 120,\n"
              "  \"interrupted_by\": \"SIGINT\",\n"
              "  \"scores_burnin\": 100,\n"
              "  \"adaptation_sweeps\": null,\n"
              "  \"acceptance\": {\n"
              "    \"phi\": [0.25, null],\n"
              "    \"mode shift\": [0.3333333333]\n"
              "  }\n"
              "}\n");
    // Zero means no signal stopped the run and is written as null; an empty acceptance list still
    // gives an object.
    r.interrupted_by = 0;
    r.acceptance.clear();
    const std::string j = run_record_json(r);
    EXPECT_NE(j.find("\"interrupted_by\": null,\n"), std::string::npos);
    EXPECT_NE(j.find("\"acceptance\": {}\n}"), std::string::npos);
    EXPECT_EQ(j.find("sampler"), std::string::npos);  // other samplers' records have no sampler members
    // With the sampler named, its members appear between adaptation_sweeps and acceptance, and
    // adaptation_sweeps changes from null to a number.
    r.sampler = "nuts";
    r.adaptation_sweeps = 1000;
    r.divergences = 3;
    r.warmup_divergences = 41;
    EXPECT_NE(run_record_json(r).find("  \"adaptation_sweeps\": 1000,\n  \"sampler\": \"nuts\",\n"
                                      "  \"divergences\": 3,\n  \"warmup_divergences\": 41,\n  \"acceptance\""),
              std::string::npos);
}
