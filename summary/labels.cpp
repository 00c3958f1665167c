#include "labels.hpp"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <utility>

#include <nlohmann/json.hpp>

namespace summary {

namespace {

struct LabelLists {
    std::string path;
    std::vector<std::string> examinees, items, raters;
};

// The list of names under key, false when it is not a list of strings.
bool names_of(const nlohmann::json& j, const char* key, std::vector<std::string>& out) {
    out.clear();
    if (!j.contains(key))
        return true;  // gradex-mc's labels may have no modes
    if (!j[key].is_array())
        return false;
    for (const auto& n : j[key]) {
        if (!n.is_string())
            return false;
        out.push_back(n.get<std::string>());
    }
    return true;
}

// The lists of dir/labels.json; found is false (and the lists empty) when
// the folder has none.
bool read_label_lists(const std::string& dir, LabelLists& lists, bool& found, std::string& message) {
    const std::string path = !dir.empty() && dir.back() == '/' ? dir + "labels.json" : dir + "/labels.json";
    lists = LabelLists{};
    lists.path = path;
    found = ::access(path.c_str(), F_OK) == 0;
    if (!found)
        return true;
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    std::vector<std::string> modes;  // modes are their codes: not shown
    if (!in.good() && !in.eof()) {
        message = path + ": cannot be read";
        return false;
    }
    if (j.is_discarded() || !j.is_object() || !names_of(j, "examinees", lists.examinees) ||
        !names_of(j, "items", lists.items) || !names_of(j, "raters", lists.raters) || !names_of(j, "modes", modes)) {
        message = path + ": not the labels of a run from a table (lists of names under examinees, items, raters, modes)";
        return false;
    }
    return true;
}

}  // namespace

bool attach_labels(const std::string& dir, SummaryTable& table, std::string& message) {
    LabelLists lists;
    bool found = false;
    if (!read_label_lists(dir, lists, found, message))
        return false;
    if (!found)
        return true;
    const std::string& path = lists.path;
    const std::vector<std::string>& examinees = lists.examinees;
    const std::vector<std::string>& items = lists.items;
    const std::vector<std::string>& raters = lists.raters;
    for (SummaryRow& row : table.rows) {
        const std::size_t open = row.variable.find('[');
        if (open == std::string::npos || row.derived)
            continue;
        const long i = std::strtol(row.variable.c_str() + open + 1, nullptr, 10);
        const std::vector<std::string>* names = nullptr;
        const char* what = "";
        if (row.family == "theta")
            names = &examinees, what = "examinees";
        else if (row.family == "beta" || row.family == "gamma")
            names = &items, what = "items";
        else if (row.family == "phi" || row.family == "psi")
            names = &raters, what = "raters";
        if (names == nullptr)
            continue;
        // gradex-mc's multiple-choice items from s1MCQRX.txt have no names:
        // an index beyond the names goes without a label, except for the
        // examinees and raters, which a table names in full.
        if (i >= 0 && i < static_cast<long>(names->size())) {
            row.label = (*names)[static_cast<std::size_t>(i)];
        } else if (names != &items) {
            message = path + ": names " + std::to_string(names->size()) + " " + what + ", but the chains hold " +
                      row.variable + " (labels of another run?)";
            return false;
        }
    }
    return true;
}

bool examinee_names(const std::string& dir, std::vector<std::string>& names, std::string& message) {
    LabelLists lists;
    bool found = false;
    if (!read_label_lists(dir, lists, found, message))
        return false;
    names = std::move(lists.examinees);
    return true;
}

}  // namespace summary
