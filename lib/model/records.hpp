// Matrix and item records shared by both estimators, and the storage that
// owns their elements.
//
// Mat and Quest are plain views: copying one copies its fields, so the copy
// shares the caller's elements, sees every later change and never releases
// them. Element storage belongs to a Storage owned by the main routine's
// state; it is released when that Storage goes out of scope at the end of
// the run.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace hrm {

// Where the fatal assertion on exhausted storage says it happened: the
// header name and lines are part of the message's fixed text (users match
// it), not a file of this tree. Each estimator has its own (variants.hpp).
struct AssertSite {
    const char* header;
    int mat2_line;
    int setncat_line;
};

// Owner of every element block handed out by Mat2 and SetNcat.
struct Storage {
    AssertSite site;
    std::vector<void*> blocks;

    explicit Storage(AssertSite s) : site(s) {}
    Storage(const Storage&) = delete;
    Storage& operator=(const Storage&) = delete;
    ~Storage();
};

// Obtains count elements of size bytes each (at least one byte) owned by
// `s`; null when storage is exhausted or the size does not fit in memory.
void* storage_take(Storage& s, std::size_t count, std::size_t size);

// Prints the standard assertion message for `expr` at header:line in
// function `op` and aborts the process.
[[noreturn]] void fail_assertion(const char* expr, const char* header, int line, const char* op);

template <typename Type>
struct MatOpText;
template <>
struct MatOpText<int> {
    static constexpr const char* text = "void Mat<Type>::Mat2 (int, int) [with Type = int]";
};
template <>
struct MatOpText<double> {
    static constexpr const char* text = "void Mat<Type>::Mat2 (int, int) [with Type = double]";
};

// Row-major matrix: element (i, j) is elem[i * ncol + j].
template <typename Type>
struct Mat {
    Type* elem = nullptr;
    int nrow = 0;
    int ncol = 0;

    // Sizes the matrix; the elements are left unset.
    void Mat2(Storage& s, int rows, int cols) {
        nrow = rows;
        ncol = cols;
        const std::size_t count =
            static_cast<std::size_t>(rows > 0 ? rows : 0) * static_cast<std::size_t>(cols > 0 ? cols : 0);
        elem = static_cast<Type*>(storage_take(s, count, sizeof(Type)));
        if (elem == nullptr)
            fail_assertion("elem!=0", s.site.header, s.site.mat2_line, MatOpText<Type>::text);
    }
};

// Item record: ncat categories 0..ncat-1, ncat-1 steps, a location.
struct Quest {
    int ncat = 0;
    double* gamma = nullptr;
    double beta = 0.0;

    // Sets ncat and obtains ncat-1 steps, left unset.
    void SetNcat(Storage& s, int n) {
        ncat = n;
        const std::size_t count = static_cast<std::size_t>(n > 1 ? n - 1 : 0);
        gamma = static_cast<double*>(storage_take(s, count, sizeof(double)));
        if (gamma == nullptr)
            fail_assertion("gamma!=0", s.site.header, s.site.setncat_line, "void Quest::SetNcat (int)");
    }
};

// An item's ncat-1 steps.
inline std::span<const double> steps_of(const Quest& item) {
    return {item.gamma, static_cast<std::size_t>(item.ncat > 1 ? item.ncat - 1 : 0)};
}

}  // namespace hrm
