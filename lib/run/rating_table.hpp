// A table of ratings with names: one row per rating, with the columns
// examinee, item, rater, score and, when the estimator has rating modes,
// mode; the columns in any order. Examinees, items and raters are numbered
// from 0 in the order in which the table first names them; a mode is its
// code (a whole number, 1 upwards). An empty score or "NA" is a rating not
// given, as is a row that is not there.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "ratings.hpp"

namespace hrm {

// An empty field or NA: a value the table does not give.
bool not_given(const std::string& field);

// Names numbered in order of first appearance.
struct NameIndex {
    std::vector<std::string> names;
    std::unordered_map<std::string, int> index;
    // The number of name, which gets the next number when it is new.
    int number_of(const std::string& name);
    int size() const { return static_cast<int>(names.size()); }
};

// One row of the table by numbers: the category (the table's score less
// the item's lowest category; -1 when not rated) and the mode code (0 when
// none is recorded).
struct TableRating {
    int examinee, item, rater, category, mode;
};

// How an item's scores in the table map to its categories 0..categories-1:
// category = score - lowest.
struct ItemCoding {
    int categories = 0;
    int lowest = 0;
    bool from_item_table = false;  // given by --items, else 0 .. highest score seen
};

struct RatingTable {
    std::string path;
    NameIndex examinees, items, raters;
    std::vector<TableRating> rows;  // every row, in file order
    std::vector<int> lines;         // the file line of each row, for messages
    std::vector<ItemCoding> coding; // per item
    bool has_mode = false;          // the table has a mode column
    int nmode = 0;                  // the highest mode code (1 without a mode column)
};

// What an estimator's table holds besides examinee, item, rater and score.
struct TableColumns {
    bool mode;  // gradex: an optional mode column
};

// Reads a table of ratings, and the item table at items_path when given
// (columns item, categories and optionally lowest). Every fault ends the run
// with one line naming the file, the line and the column and what was
// expected (status 3 for a file that cannot be read, else 4): an unknown or
// missing column, a ragged row, a field over kMaxFieldBytes or not UTF-8, a
// score or mode that is not a whole number, a score outside its item's
// categories, an (examinee, item, rater) given twice, an (item, rater) pair
// given in two modes or rated without one.
RatingTable read_rating_table(const char* program, const std::string& path,
                              const std::optional<std::string>& items_path, TableColumns columns);

// The ratings given in the table, in the record every layout is built
// from: with modes (gradex), each rating in its pair's mode and the mode
// codes 0..nmode; without, every rating in mode 0 of one. ratings_of
// leaves the table whole; take_ratings hands its rows over (released; the
// names and the coding stay).
Ratings ratings_of(const RatingTable& table, bool modes);
Ratings take_ratings(RatingTable& table, bool modes);
// take_ratings for a table this run alone holds, ratings_of for one that the
// chains of a fit share (each chain reads the same rows).
Ratings ratings_from(const std::shared_ptr<RatingTable>& table, bool modes);

// The mode of each (item, rater) pair, row-major over items: the pair's one
// nonzero mode code, 0 when it has none. Without a mode column every pair
// that is rated is in mode 1.
std::vector<int> pair_modes(const RatingTable& table);

// The category coding as run-summary lines: "item NAME: scores 1..5 are categories 0-4".
std::vector<std::string> coding_lines(const RatingTable& table);

}  // namespace hrm
