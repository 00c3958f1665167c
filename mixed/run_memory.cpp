#include "run_memory.hpp"

#include <set>

#include "input.hpp"
#include "input_size.hpp"
#include "rating_cells.hpp"
#include "records.hpp"
#include "table_memory.hpp"
#include "variants.hpp"

namespace mixed {

using namespace hrm;

namespace {

// The run's tables from its counts, and cell_bytes of rating cells (0
// before the ratings are read).
void require_tables_fit(const RunSize& size, double cell_bytes) {
    const double nresp = size.nresp, nq = size.nquest, dr = size.drow, dc = size.dcol, k = size.maxncat;
    // Bytes per entry measured on runs of each shape, rounded up: every
    // rating is held twice (by examinee and by rater); every rater has its
    // kernel, its candidate and a log table per category count in use, each
    // maxncat x maxncat.
    const std::set<int> counts(size.ncat.begin(), size.ncat.end());
    require_run_memory(kProgram,
                       {{8.0 * nresp * nq * dr, "the ratings"},
                        {nresp * (256.0 + 48.0 * size.nitem), "the examinees"},
                        {dr * (256.0 + 24.0 * dc) + 32.0 * dc * dc, "the design and the raters"},
                        {dr * (2.0 + counts.size()) * (8.0 * k * k + 32.0), "the rating kernels"},
                        {cell_bytes, "the rating cells"}},
                       run_memory_limit(size.options.max_memory_mb), size.options.max_memory_mb.has_value());
}

}  // namespace

void require_memory_for(const RunSize& size) {
    const double nresp = size.nresp, nq = size.nquest, dr = size.drow, dc = size.dcol;
    const bool may_hold = (size.table || file_may_hold(size.filename, nresp * nq * dr)) &&
                          file_may_hold(kMultipleChoiceFile, nresp * (size.nmc + 1.0)) &&
                          file_may_hold(kDesignFile, dr * dc) && file_may_hold(kXtxFile, dc * dc) &&
                          file_may_hold(kXtxInvFile, dc * dc) && file_may_hold(kXtxInvCholFile, dc * dc);
    if (!size.tables && !may_hold) {  // tables were read whole with the command line
        Storage storage(kMixedFormat.storage_site);
        load_mixed_data(size, storage);  // ends the run where the short file ends
    }
    require_tables_fit(size, 0.0);
}

void require_memory_with_cells(const RunSize& size, const std::vector<RatedRows>& rows) {
    require_tables_fit(size, rating_cell_bytes(rows));
}

}  // namespace mixed
