#include "run_memory.hpp"

#include "input.hpp"
#include "input_size.hpp"
#include "rating_cells.hpp"
#include "records.hpp"
#include "table_memory.hpp"
#include "variants.hpp"

namespace ratermode {

using namespace hrm;

namespace {

// The run's tables from its counts, and cell_bytes of rating cells (0
// before the ratings are read).
void require_tables_fit(const RunSize& size, double cell_bytes) {
    const double nresp = size.nresp, nq = size.nquest, nr = size.nrater, k = size.maxncat;
    // Bytes per entry measured on runs of each shape, rounded up: every
    // score is held twice (the examinee's and the rater's table); every
    // kernel, one per rater and mode (mode 0 included), is three maxncat x
    // maxncat tables (current, candidate, normalised).
    const double kernels = nr * (size.nmode + 1.0);
    require_run_memory(kProgram,
                       {{8.0 * nresp * nq * nr, "the scores"},
                        {nresp * (256.0 + 48.0 * nq), "the examinees"},
                        {24.0 * nq * nr, "the item and rater pairs"},
                        {450.0 * nr, "the raters"},
                        {kernels * 3.0 * (8.0 * k * k + 32.0), "the rating kernels"},
                        {cell_bytes, "the rating cells"}},
                       run_memory_limit(size.options.max_memory_mb), size.options.max_memory_mb.has_value());
}

}  // namespace

void require_memory_for(const RunSize& size) {
    const double nresp = size.nresp, nq = size.nquest, nr = size.nrater;
    if (!size.table && !file_may_hold(size.filename, 2.0 * nresp * nq * nr)) {
        Storage storage(kRaterMode.storage_site);
        load_rater_data(size, storage);  // ends the run where the file ends
    }
    require_tables_fit(size, 0.0);
}

void require_memory_with_cells(const RunSize& size, const std::vector<RatedRows>& rows) {
    require_tables_fit(size, rating_cell_bytes(rows));
}

}  // namespace ratermode
