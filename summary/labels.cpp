#include "labels.hpp"

#include <cstdlib>
#include <utility>

#include <nlohmann/json.hpp>

#include "cli.hpp"
#include "small_file.hpp"

namespace summary {

using hrm::kExitInputData;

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
// the folder has none. 0, or the exit status of the fault (message set).
int read_label_lists(const std::string& dir, LabelLists& lists, bool& found, std::string& message) {
    const std::string path = !dir.empty() && dir.back() == '/' ? dir + "labels.json" : dir + "/labels.json";
    lists = LabelLists{};
    lists.path = path;
    const SmallFile f = read_small_file(path, kMaxLabelsJson, "labels file of a run from a table");
    found = f.found;
    if (!f.found)
        return 0;
    if (f.status != 0) {
        message = f.message;
        return f.status;
    }
    const nlohmann::json j = nlohmann::json::parse(f.text, nullptr, false);
    std::vector<std::string> modes;  // modes are their codes: not shown
    if (j.is_discarded() || !j.is_object() || !names_of(j, "examinees", lists.examinees) ||
        !names_of(j, "items", lists.items) || !names_of(j, "raters", lists.raters) || !names_of(j, "modes", modes)) {
        message = path + ": not the labels of a run from a table (lists of names under examinees, items, raters, modes)";
        return kExitInputData;
    }
    return 0;
}

}  // namespace

int attach_labels(const std::string& dir, SummaryTable& table, std::string& message) {
    LabelLists lists;
    bool found = false;
    if (const int status = read_label_lists(dir, lists, found, message); status != 0)
        return status;
    if (!found)
        return 0;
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
            return kExitInputData;
        }
    }
    return 0;
}

int examinee_names(const std::string& dir, std::vector<std::string>& names, std::string& message) {
    LabelLists lists;
    bool found = false;
    if (const int status = read_label_lists(dir, lists, found, message); status != 0)
        return status;
    names = std::move(lists.examinees);
    return 0;
}

}  // namespace summary
