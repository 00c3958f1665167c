// A fit's folder stands for its chains: those its run.json lists, else its
// chainN folders in the order of N; a bad list is refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fit_folder.hpp"
#include "process.hpp"

namespace fs = std::filesystem;

TEST(FitFolder, TheRecordsChainFoldersOrNone) {
    struct Case {
        const char* json;
        bool fit;
        std::vector<std::string> names;
        bool refused;  // a reason is given
    };
    const Case cases[] = {
        {R"({"program": "gradex", "chain_folders": ["chain4", "chain5"]})", true, {"chain4", "chain5"}, false},
        {R"({"program": "gradex", "chain": 2, "adaptation_sweeps": null})", false, {}, false},  // one chain's record
        {"not json", false, {}, false},
        {R"(["chain0"])", false, {}, false},
        {R"({"chain_folders": []})", false, {}, true},
        {R"({"chain_folders": "chain0"})", false, {}, true},
        {R"({"chain_folders": ["chain0", 3]})", false, {}, true},
        {R"({"chain_folders": ["../elsewhere"]})", false, {}, true},
        {R"({"chain_folders": ["a/b"]})", false, {}, true},
        {R"({"chain_folders": [".."]})", false, {}, true},
        {R"({"chain_folders": [""]})", false, {}, true},
    };
    for (const Case& c : cases) {
        std::vector<std::string> names{"left over"};
        std::string why;
        EXPECT_EQ(summary::fit_chain_folders(c.json, names, why), c.fit) << c.json;
        EXPECT_EQ(names, c.names) << c.json;
        EXPECT_EQ(!why.empty(), c.refused) << c.json << ": " << why;
        EXPECT_EQ(why.find('\n'), std::string::npos);
    }
}

TEST(FitFolder, FoldersExpandToTheirChains) {
    ScratchDir d;
    const fs::path& p = d.path;
    for (const char* f : {"fit/chain2", "fit/chain0", "loop/chain10", "loop/chain2", "loop/chain0", "loop/chainx", "one"})
        fs::create_directories(p / f);
    write_file(p / "fit" / "run.json", R"({"chain_folders": ["chain2", "chain0"]})");
    write_file(p / "one" / "mu_sig.out", "1 2\n");
    write_file(p / "one" / "chain3", "");  // a file, and the folder is a chain anyway
    std::vector<std::string> dirs{(p / "fit").string(), (p / "loop").string(), (p / "one").string(),
                                  (p / "missing").string()};
    ASSERT_EQ(summary::expand_fit_folders(dirs).status, 0);
    const std::vector<std::string> expected{(p / "fit" / "chain2").string(),  (p / "fit" / "chain0").string(),
                                            (p / "loop" / "chain0").string(), (p / "loop" / "chain2").string(),
                                            (p / "loop" / "chain10").string(), (p / "one").string(),
                                            (p / "missing").string()};
    EXPECT_EQ(dirs, expected);

    write_file(p / "fit" / "run.json", R"({"chain_folders": ["/etc"]})");
    std::vector<std::string> bad{(p / "fit").string()};
    const summary::ReadResult r = summary::expand_fit_folders(bad);
    EXPECT_EQ(r.status, 4);
    EXPECT_EQ(r.message, (p / "fit" / "run.json").string() +
                             ": \"chain_folders\" holds \"/etc\", not the name of a folder in the fit's folder");
}
