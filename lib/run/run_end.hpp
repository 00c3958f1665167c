// The end of both estimators' runs after their own summary: scales.out in
// the fast-mixing mode, the log's end line, scores.out and run.json, then
// every file closed.
#pragma once

#include <ctime>
#include <utility>

#include "adapt.hpp"
#include "output_files.hpp"
#include "run_control.hpp"

namespace hrm {

// scales is the fast mode's table, or null in the default sampler. The
// draw files are closed in the order given, then the extras; a failed write
// ends the run with status 6.
template <typename... Files>
void end_run(const char* program, OutFile& log, std::time_t start, const ScaleTable* scales, const RunPlan& plan,
             RunMonitor& monitor, RunExtras& extras, RunRecord record, Files*... draw_files) {
    if (scales != nullptr)
        put_scales(extras.scales, *scales);
    write_run_close(log, start, 3, plan, monitor, extras, std::move(record));
    close_outputs(program, {draw_files..., &extras.scores, &extras.record, &extras.scales, &extras.nuts});
}

}  // namespace hrm
