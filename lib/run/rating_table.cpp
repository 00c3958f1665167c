/*
 * Reads a table of named ratings, checks it and converts it to the numbered record that estimators
 * use. The optional item table is read first, so that each score can be checked against its item's
 * scale as its row is met; what needs the whole table, such as inferred category counts, repeated
 * ratings and one mode per item and rater, is settled after the last row. Names become numbers in
 * order of first appearance, and these numbers index the coding and the pair modes. The rows can
 * be copied out or given up to save memory, after which only names and coding remain useful.
 */
#include "rating_table.hpp"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <tuple>

#include "cli.hpp"
#include "data_warnings.hpp"
#include "delimited_text.hpp"
#include "printable.hpp"

namespace hrm {

bool not_given(const std::string& field) { return field.empty() || field == "NA"; }

int NameIndex::number_of(const std::string& name) {
    // The number offered is used only if the name is new, so names[index[name]] == name holds and
    // numbers have no gaps.
    const auto [it, added] = index.try_emplace(name, static_cast<int>(names.size()));
    if (added)
        names.push_back(name);
    return it->second;
}

namespace {

// A whole number: an optional sign, digits, and optionally a point followed
// by zeros only (pandas writes the whole numbers of a column that has
// missing values as 3.0), within +-1e9.
bool whole_number(const std::string& s, int& value) {
    // "-2", "+7", "3.0" and "3." are accepted; "", "+", ".0" and "3.5" are not. value is left as
    // it was on failure.
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+'))
        negative = s[i++] == '-';
    const std::size_t digits_from = i;
    long long v = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        v = v * 10 + (s[i] - '0');
        // Tested at each digit, so v is at most 1e9 before the next multiplication and a long run
        // of digits cannot overflow.
        if (v > 1000000000)
            return false;
        ++i;
    }
    if (i == digits_from)
        return false;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && s[i] == '0')
            ++i;
    }
    if (i != s.size())
        return false;
    value = static_cast<int>(negative ? -v : v);
    return true;
}

// The columns a table must have and may have, and where the header puts them.
struct ColumnPlace {
    const char* name;
    bool required;
    // The largest size_t stands for a column the header does not have.
    std::size_t at = static_cast<std::size_t>(-1);
    bool present() const { return at != static_cast<std::size_t>(-1); }
};

void place_columns(const char* program, const DelimitedText& in, std::vector<ColumnPlace>& columns) {
    // The list of columns for messages; for the item table it reads "item, categories and lowest
    // (optional)".
    std::string list;
    for (std::size_t c = 0; c < columns.size(); ++c)
        list += std::string(c == 0 ? "" : c + 1 == columns.size() ? " and " : ", ") + columns[c].name +
                (columns[c].required ? "" : " (optional)");
    for (std::size_t i = 0; i < in.header.size(); ++i) {
        auto it = std::find_if(columns.begin(), columns.end(),
                               [&](const ColumnPlace& c) { return in.header[i] == c.name; });
        if (it == columns.end())
            fail_at(program, in, 1, i, "unknown column (the table's columns are " + list + ")");
        it->at = i;
    }
    for (const ColumnPlace& c : columns)
        if (c.required && !c.present())
            fail(program, kExitInputData,
                 printable(in.path) + ": line 1, column " + c.name + ": missing from the header (the table's columns are " +
                     list + ")");
}

// The item table: item, categories and optionally lowest.
std::unordered_map<std::string, std::pair<ItemCoding, long>> read_item_table(const char* program,
                                                                              const std::string& path) {
    DelimitedText in;
    open_delimited(program, in, path);
    // Columns are used below by their place in this list, not in the file, so its order must agree
    // with the cols[...] indices.
    std::vector<ColumnPlace> cols = {{"item", true}, {"categories", true}, {"lowest", false}};
    place_columns(program, in, cols);
    // The number beside each coding is the line that gave it, for the messages on repeated and
    // unused items.
    std::unordered_map<std::string, std::pair<ItemCoding, long>> items;
    std::vector<std::string> f;
    while (next_record(program, in, f)) {
        const std::string& name = f[cols[0].at];
        if (name.empty())
            fail_at(program, in, in.record_line, cols[0].at, "an item name is expected");
        ItemCoding c;
        c.from_item_table = true;
        // With lowest held within a million either side of 0, this limit keeps lowest + categories
        // well inside an int.
        if (!whole_number(f[cols[1].at], c.categories) || c.categories < 2 || c.categories > 1000000)
            fail_at(program, in, in.record_line, cols[1].at,
                    quoted(f[cols[1].at]) + ": a whole number of categories from 2 to 1000000 is expected");
        // When the column is absent or the field is not given, lowest stays 0.
        if (cols[2].present() && !not_given(f[cols[2].at]) &&
            (!whole_number(f[cols[2].at], c.lowest) || c.lowest < -1000000 || c.lowest > 1000000))
            fail_at(program, in, in.record_line, cols[2].at,
                    quoted(f[cols[2].at]) + ": the lowest category as a whole number is expected");
        const auto [it, added] = items.try_emplace(name, c, in.record_line);
        if (!added)
            fail_at(program, in, in.record_line, cols[0].at,
                    "item " + quoted(name) + " is listed twice (first at line " + std::to_string(it->second.second) + ")");
    }
    return items;
}

bool before(const TableRating& a, const TableRating& b) {
    return std::tie(a.examinee, a.item, a.rater) < std::tie(b.examinee, b.item, b.rater);
}

bool same_rating(const TableRating& a, const TableRating& b) {
    return a.examinee == b.examinee && a.item == b.item && a.rater == b.rater;
}

// Refuses an (examinee, item, rater) given in two rows: of the rows that
// repeat one, the first in the file is named. A table in examinee, item and
// rater order (as most are written) is checked in one pass; any other is
// sorted by a packed key.
void refuse_duplicates(const char* program, const RatingTable& t) {
    const std::vector<TableRating>& rows = t.rows;
    // The row to report; rows.size() means that no repeat has been found.
    std::size_t worst = rows.size();
    if (std::is_sorted(rows.begin(), rows.end(), before)) {
        // Equal triples are neighbours here and sorted order is file order, so the first match is
        // the earliest repeat and the loop can stop.
        for (std::size_t j = 1; j < rows.size() && worst == rows.size(); ++j)
            if (same_rating(rows[j - 1], rows[j]))
                worst = j;
    } else if (static_cast<long double>(t.examinees.size()) * t.items.size() * t.raters.size() < 1.8e19L) {
        // The key counts in mixed radix, so each triple has its own: with 3 items and 4 raters,
        // examinee 2, item 1, rater 3 gives (2 * 3 + 1) * 4 + 3 = 31. The test above keeps the
        // product of the three counts under 2^64, so no key wraps.
        const std::uint64_t nq = static_cast<std::uint64_t>(t.items.size()),
                            nr = static_cast<std::uint64_t>(t.raters.size());
        std::vector<std::pair<std::uint64_t, std::uint32_t>> keyed(rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i)
            keyed[i] = {(static_cast<std::uint64_t>(rows[i].examinee) * nq + static_cast<std::uint64_t>(rows[i].item)) * nr +
                            static_cast<std::uint64_t>(rows[i].rater),
                        static_cast<std::uint32_t>(i)};
        // Pairs with equal keys are sorted by row, so the later of two neighbours is the later row
        // in the file.
        std::sort(keyed.begin(), keyed.end());
        // Key order is not file order, so all neighbours are compared and the smallest repeating
        // row is kept.
        for (std::size_t j = 1; j < keyed.size(); ++j)
            if (keyed[j].first == keyed[j - 1].first && keyed[j].second < worst)
                worst = keyed[j].second;
    } else {  // names too many for a packed key
        std::vector<std::uint32_t> order(rows.size());
        std::iota(order.begin(), order.end(), 0u);
        std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
            // Equal triples are ordered by row, which makes order[j] the later one, as in the
            // packed case.
            return before(rows[a], rows[b]) || (!before(rows[b], rows[a]) && a < b);
        });
        for (std::size_t j = 1; j < order.size(); ++j)
            if (same_rating(rows[order[j - 1]], rows[order[j]]) && order[j] < worst)
                worst = order[j];
    }
    const bool found = worst < rows.size();
    if (!found)
        return;
    const TableRating& r = t.rows[worst];
    long first = 0;
    // Finds the row that gave the triple first. The search cannot fail, since worst itself
    // matches.
    for (std::size_t i = 0; i < t.rows.size(); ++i)
        if (same_rating(t.rows[i], r)) {
            first = t.lines[i];
            break;
        }
    fail(program, kExitInputData,
         printable(t.path) + ": line " + std::to_string(t.lines[worst]) + ": examinee " +
             quoted(t.examinees.names[r.examinee]) + ", item " + quoted(t.items.names[r.item]) + " and rater " +
             quoted(t.raters.names[r.rater]) + " are given a second time (first at line " + std::to_string(first) +
             "): one row per rating");
}

}  // namespace

RatingTable read_rating_table(const char* program, const std::string& path,
                              const std::optional<std::string>& items_path, TableColumns columns) {
    std::unordered_map<std::string, std::pair<ItemCoding, long>> given;
    if (items_path)
        given = read_item_table(program, *items_path);

    DelimitedText in;
    open_delimited(program, in, path);
    std::vector<ColumnPlace> cols = {{"examinee", true}, {"item", true}, {"rater", true}, {"score", true}};
    if (columns.mode)
        cols.push_back({"mode", false});
    place_columns(program, in, cols);
    const std::size_t ce = cols[0].at, ci = cols[1].at, cr = cols[2].at, cs = cols[3].at;
    // Without columns.mode there is no cols[4]; the left operand must be tested first.
    const bool has_mode = columns.mode && cols[4].present();
    const std::size_t cm = has_mode ? cols[4].at : 0;

    RatingTable t;
    t.path = path;
    t.has_mode = has_mode;
    std::vector<int> highest;  // per item: the highest category seen (-1: none)
    std::vector<std::string> f;
    // Rows of one examinee (or item) usually follow each other: the name of
    // the row before is compared first, sparing most lookups.
    struct LastName {
        std::string name;
        int number = -1;
    } last[3];
    auto name = [&](std::size_t c, const char* what, NameIndex& names, LastName& seen) {
        // The test of number matters for the first row: the remembered name is still empty, and an
        // empty field would match it and return -1 instead of being refused.
        if (seen.number >= 0 && f[c] == seen.name)
            return seen.number;
        if (f[c].empty())
            fail_at(program, in, in.record_line, c, std::string("a name of the ") + what + " is expected");
        seen.name = f[c];
        seen.number = names.number_of(f[c]);
        return seen.number;
    };
    while (next_record(program, in, f)) {
        TableRating r{};
        r.examinee = name(ce, "examinee", t.examinees, last[0]);
        r.item = name(ci, "item", t.items, last[1]);
        r.rater = name(cr, "rater", t.raters, last[2]);
        // Item numbers have no gaps, so a number equal to the size of coding can only be a new
        // item. coding and highest grow together and stay indexed by item.
        if (r.item == static_cast<int>(t.coding.size())) {  // an item met for the first time
            const auto it = given.find(f[ci]);
            // An item that the item table does not list gets lowest 0 and has its category count
            // set after the last row.
            t.coding.push_back(it == given.end() ? ItemCoding{} : it->second.first);
            highest.push_back(-1);
        }
        const ItemCoding& code = t.coding[r.item];
        r.category = -1;
        if (!not_given(f[cs])) {
            int score = 0;
            if (!whole_number(f[cs], score))
                fail_at(program, in, in.record_line, cs,
                        quoted(f[cs]) + " is not a whole number (a score, or empty or NA for no rating)");
            // With lowest 1 and 5 categories, scores 1 to 5 pass and are stored as categories 0 to
            // 4.
            if (code.from_item_table && (score < code.lowest || score >= code.lowest + code.categories))
                fail_at(program, in, in.record_line, cs,
                        "score " + std::to_string(score) + " is outside " + std::to_string(code.lowest) + ".." +
                            std::to_string(code.lowest + code.categories - 1) + ", the categories the item table gives item " +
                            quoted(f[ci]));
            if (!code.from_item_table && score < 0)
                fail_at(program, in, in.record_line, cs,
                        "score " + std::to_string(score) +
                            " is below 0 (an item table with a lowest category gives a scale that starts elsewhere)");
            r.category = score - code.lowest;
            highest[r.item] = std::max(highest[r.item], r.category);
        }
        // A mode not given stays 0 from the initialisation of r; the row may still take its mode
        // from another row of the same item and rater.
        if (has_mode && !not_given(f[cm])) {
            if (!whole_number(f[cm], r.mode) || r.mode < 0 || r.mode > 1000000)
                fail_at(program, in, in.record_line, cm,
                        quoted(f[cm]) + " is not a mode code (a whole number 1 or more; 0, empty or NA for none)");
        }
        // Gives rated rows a nonzero mode, so that pair_modes tells rated pairs from unrated ones
        // in a table without modes.
        if (!has_mode && r.category >= 0)
            r.mode = 1;
        t.nmode = std::max(t.nmode, r.mode);
        // Lines are stored as int. The limit also keeps row numbers within the 32 bits that
        // refuse_duplicates uses.
        if (in.record_line > 2147483647L)
            fail_at(program, in, in.record_line, 0, "a table of more than 2147483647 lines");
        t.rows.push_back(r);
        t.lines.push_back(static_cast<int>(in.record_line));
    }
    // Only the text goes; in itself is still needed to name the column in the mode checks below.
    in.bytes = std::string();  // released: the rows hold what the text said
    if (t.rows.empty())
        fail(program, kExitInputData, printable(path) + ": the table holds no rating (a row per rating after the header)");
    // Reached when no row has a mode, as when no row is rated.
    if (t.nmode == 0)
        t.nmode = 1;

    for (std::size_t q = 0; q < t.coding.size(); ++q) {
        ItemCoding& c = t.coding[q];
        // Needs the highest score over the whole table: a highest of 4 gives 5 categories, while
        // an item with only zeros or no score still gets 2.
        if (!c.from_item_table)
            c.categories = std::max(highest[q] + 1, 2);
        if (highest[q] < 1)
            warn(program, printable(path) + ": item " + quoted(t.items.names[q]) +
                              (highest[q] < 0 ? " has no score" : " has only its lowest category used") +
                              ": its steps are drawn from their prior alone");
    }
    // An unused line of the item table is only warned about, as it may belong to a larger set of
    // items.
    for (const auto& [item, coding] : given)
        if (!t.items.index.count(item))
            warn(program, printable(*items_path) + ": line " + std::to_string(coding.second) + ": item " + quoted(item) +
                              " has no row in " + printable(path) + " and is left out");

    refuse_duplicates(program, t);

    if (has_mode) {
        // A rater scores an item in one mode.
        std::unordered_map<std::uint64_t, std::size_t> first_mode;  // pair -> row giving its mode
        // Rows without a mode are passed over. The first row with one settles its pair, and a
        // later row must agree with it.
        for (std::size_t i = 0; i < t.rows.size(); ++i) {
            const TableRating& r = t.rows[i];
            if (r.mode == 0)
                continue;
            // Item in the upper 32 bits, rater in the lower; neither is negative, so two pairs
            // cannot share a key.
            const std::uint64_t key = (static_cast<std::uint64_t>(r.item) << 32) | static_cast<std::uint32_t>(r.rater);
            const auto [it, added] = first_mode.try_emplace(key, i);
            if (!added && t.rows[it->second].mode != r.mode)
                fail_at(program, in, t.lines[i], cm,
                        "mode " + std::to_string(r.mode) + " for item " + quoted(t.items.names[r.item]) + " and rater " +
                            quoted(t.raters.names[r.rater]) + ", given mode " + std::to_string(t.rows[it->second].mode) +
                            " at line " + std::to_string(t.lines[it->second]) + " (a rater scores an item in one mode)");
        }
        // A second pass, because the row that gives a pair its mode may come after a rated row
        // that leaves it empty.
        for (std::size_t i = 0; i < t.rows.size(); ++i) {
            const TableRating& r = t.rows[i];
            const std::uint64_t key = (static_cast<std::uint64_t>(r.item) << 32) | static_cast<std::uint32_t>(r.rater);
            if (r.category >= 0 && !first_mode.count(key))
                fail_at(program, in, t.lines[i], cm,
                        "item " + quoted(t.items.names[r.item]) + " and rater " + quoted(t.raters.names[r.rater]) +
                            " are rated but no row gives their mode (a code 1 or more)");
        }
    }
    return t;
}

Ratings ratings_of(const RatingTable& t, bool modes) {
    Ratings r;
    r.nexaminee = t.examinees.size();
    r.nrater = t.raters.size();
    r.nmode = modes ? t.nmode + 1 : 1;
    for (const ItemCoding& c : t.coding)
        r.ncat.push_back(c.categories);
    // The mode is taken from the pair and not from the row, so a rating whose own mode field is
    // empty gets the mode another row gives.
    const std::vector<int> pair_mode = pair_modes(t);
    // Rows without a score are left out here; their examinee, item and rater still count in the
    // sizes above.
    for (const TableRating& row : t.rows)
        if (row.category >= 0)
            r.given.push_back({row.examinee, row.item, row.rater, row.category,
                               modes ? pair_mode[static_cast<std::size_t>(row.item) * r.nrater + row.rater] : 0});
    sort_ratings(r);
    return r;
}

Ratings take_ratings(RatingTable& t, bool modes) {
    Ratings r = ratings_of(t, modes);
    // From here on t yields no ratings, and pair_modes(t) would be all 0, so anything needing the
    // rows must be taken before.
    t.rows = std::vector<TableRating>();  // released, not only emptied
    t.lines = std::vector<int>();
    return r;
}

Ratings ratings_from(const std::shared_ptr<RatingTable>& t, bool modes) {
    // The count covers copies of the pointer, not references to it: whoever still needs the rows
    // must hold a copy of its own, or they are released here.
    return t.use_count() > 1 ? ratings_of(*t, modes) : take_ratings(*t, modes);
}

std::vector<int> pair_modes(const RatingTable& t) {
    const std::size_t nr = t.raters.names.size();
    std::vector<int> m(t.items.names.size() * nr, 0);
    for (const TableRating& r : t.rows)
        if (r.mode != 0)
            m[static_cast<std::size_t>(r.item) * nr + r.rater] = r.mode;
    return m;
}

std::vector<std::string> coding_lines(const RatingTable& t) {
    std::vector<std::string> lines;
    // Meant for a table already read: an item without an item table entry has its category count
    // only then.
    for (std::size_t q = 0; q < t.coding.size(); ++q) {
        const ItemCoding& c = t.coding[q];
        lines.push_back("item " + printable(t.items.names[q]) + ": scores " + std::to_string(c.lowest) + ".." +
                        std::to_string(c.lowest + c.categories - 1) + " are categories 0-" +
                        std::to_string(c.categories - 1) + (c.from_item_table ? " (item table)" : ""));
    }
    return lines;
}

}  // namespace hrm
