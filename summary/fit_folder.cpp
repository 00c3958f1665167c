/*
 * Turns the folders given on the command line into a flat list with one folder per chain.
 * expand_fit_folders takes each in turn: a folder with draw files passes through, otherwise the
 * names in run.json are tried first, and the scan for chainN folders runs only when that yields
 * none. The caller's list is replaced after the loop has finished, so a failed call leaves it as
 * it was.
 */
#include "fit_folder.hpp"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "cli.hpp"
#include "run_json.hpp"
#include "small_file.hpp"
#include "text_io.hpp"

namespace summary {

namespace {

std::string in_dir(const std::string& dir, const std::string& name) {
    return !dir.empty() && dir.back() == '/' ? dir + name : dir + "/" + name;
}

bool exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

// The names come from a JSON file and are joined to the fit's folder: a slash or ".." could lead
// out of it, and an embedded NUL would cut the path short in a system call.
bool plain_name(const std::string& s) {
    return !s.empty() && s != "." && s != ".." && s.find('/') == std::string::npos && s.find('\0') == std::string::npos;
}

// chainN folders of dir, in the order of N.
std::vector<std::string> numbered_chains(const std::string& dir) {
    std::vector<std::pair<unsigned long, std::string>> found;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
        const std::string name = e.path().filename().string();
        // "chain" takes 5 characters and the limit is 12, which leaves one to seven digits, few
        // enough that stoul cannot overflow. chain10 passes; chain and chain1a do not.
        if (name.size() < 6 || name.size() > 12 || name.compare(0, 5, "chain") != 0 ||
            !std::all_of(name.begin() + 5, name.end(), [](unsigned char c) { return std::isdigit(c) != 0; }))
            continue;
        if (e.is_directory(ec))
            found.emplace_back(std::stoul(name.substr(5)), name);
    }
    // Sorting on the number puts chain2 before chain10; for equal numbers (chain1, chain01) the
    // name decides.
    std::sort(found.begin(), found.end());
    std::vector<std::string> names;
    for (const auto& f : found)
        names.push_back(f.second);
    return names;
}

}  // namespace

bool fit_chain_folders(const std::string& json, std::vector<std::string>& names, std::string& why) {
    names.clear();
    why.clear();
    // With exceptions off, malformed text gives a discarded value, which is no object and so
    // counts as no fit record.
    const nlohmann::json j = nlohmann::json::parse(json, nullptr, false);
    if (!j.is_object() || !j.contains("chain_folders"))
        return false;
    const nlohmann::json& list = j["chain_folders"];
    if (!list.is_array() || list.empty()) {
        why = "\"chain_folders\" is not a list of the chains' folders";
        return false;
    }
    for (const nlohmann::json& name : list) {
        if (!name.is_string() || !plain_name(name.get<std::string>())) {
            // ASCII with escapes, and only the start of a long one.
            why = "\"chain_folders\" holds " +
                  hrm::shown_token(name.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace)) +
                  ", not the name of a folder in the fit's folder";
            names.clear();
            return false;
        }
        names.push_back(name.get<std::string>());
    }
    return true;
}

ReadResult expand_fit_folders(std::vector<std::string>& dirs) {
    std::vector<std::string> out;
    for (const std::string& dir : dirs) {
        if (!hrm::is_directory(dir) || exists(in_dir(dir, "mu_sig_rater.out")) || exists(in_dir(dir, "mu_sig.out"))) {
            out.push_back(dir);
            continue;
        }
        std::vector<std::string> names;
        const std::string record = in_dir(dir, "run.json");
        const SmallFile f = read_small_file(record, kMaxRunJson, "run record of the estimators");
        if (f.status != 0)
            return ReadResult{f.status, f.message, {}};
        if (f.found) {
            std::string why;
            // False with an empty why is no fault: names is still empty, and the chainN scan below
            // takes over.
            if (!fit_chain_folders(f.text, names, why) && !why.empty())
                return ReadResult{hrm::kExitInputData, record + ": " + why, {}};
        }
        if (names.empty())
            names = numbered_chains(dir);
        if (names.empty())
            out.push_back(dir);
        for (const std::string& n : names)
            out.push_back(in_dir(dir, n));
    }
    dirs = std::move(out);
    return {};
}

}  // namespace summary
