// The tables with names: the sizes line "M I [K]", then the bytes. K = 0
// (or absent): the table of ratings (--table, --items; M = 1: the estimator
// reads a mode column; I = 1: the bytes after the first '|' are the item
// table). K = 1: gradex-mc's multiple-choice table; K = 2: its rater table
// (of the raters "a" and "b"), whose design's products are then formed.
// Every input is read or refused with status 4 and one line naming the
// file; what is read numbers every name, codes every score within its
// item's categories and makes a labels.json (which throws on any text that
// is not UTF-8).
#include <cstddef>
#include <cstdint>
#include <optional>

#include "harness.hpp"
#include "labels_json.hpp"
#include "mixed_tables.hpp"
#include "rating_table.hpp"

using namespace hrm;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    enter_scratch_folder();
    SizedInput in;
    if (!split_sizes(data, size, 3, in) || in.sizes.size() < 2)
        return -1;
    const bool modes = in.sizes[0] == 1, items = in.sizes[1] == 1;
    const long kind = in.sizes.size() == 3 ? in.sizes[2] : 0;
    if (kind == 1 || kind == 2) {
        put_file("t.csv", in.rest);
        try {
            NameIndex names;
            names.number_of("a");
            names.number_of("b");
            if (kind == 1) {
                const AnswerTable a = read_answer_table("gradex-mc", "t.csv", names);
                require(a.answers.size() == static_cast<std::size_t>(names.size()) * a.items.names.size(),
                        "an answer per examinee and item", in.rest);
                for (const int x : a.answers)
                    require(x >= 0 && x <= 2, "answers 0, 1 or 2", in.rest);
            } else {
                const RaterDesign d = read_rater_design("gradex-mc", "t.csv", names);
                require(d.x.size() == static_cast<std::size_t>(d.rows) * d.cols, "a design row per rater", in.rest);
                DesignProducts p;
                design_products(d, p);
            }
        } catch (const Refused& r) {
            require(r.status == 4, "a bad table gives status 4", r.message);
            require(r.message.rfind("t.csv: ", 0) == 0, "the message names the file", r.message);
            require_one_line(r);
        }
        return 0;
    }
    std::string table = in.rest;
    std::optional<std::string> items_path;
    if (items) {
        const std::size_t bar = table.find('|');
        if (bar == std::string::npos)
            return -1;
        put_file("i.csv", table.substr(bar + 1));
        table.resize(bar);
        items_path = "i.csv";
    }
    put_file("t.csv", table);
    try {
        const RatingTable t = read_rating_table("gradex", "t.csv", items_path, {.mode = modes});
        require(t.rows.size() == t.lines.size(), "a line per row", in.rest);
        require(t.coding.size() == t.items.names.size(), "a coding per item", in.rest);
        for (const TableRating& r : t.rows) {
            require(r.examinee >= 0 && r.examinee < t.examinees.size() && r.item >= 0 && r.item < t.items.size() &&
                        r.rater >= 0 && r.rater < t.raters.size(),
                    "indices within the names", in.rest);
            require(r.category >= -1 && r.category < t.coding[r.item].categories, "a category of its item", in.rest);
            require(r.mode >= 0 && r.mode <= t.nmode, "a mode code up to nmode", in.rest);
        }
        require(!labels_json(t).empty(), "labels.json", in.rest);
    } catch (const Refused& r) {
        require(r.status == 4, "a bad table gives status 4", r.message);
        require(r.message.rfind("t.csv: ", 0) == 0 || r.message.rfind("i.csv: ", 0) == 0, "the message names the file",
                r.message);
        require_one_line(r);
    }
    return 0;
}
