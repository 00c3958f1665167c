// The head of both estimators' run logs, written when the files are made.
#pragma once

#include <ctime>

#include "adapt.hpp"
#include "draw_lines.hpp"
#include "run_control.hpp"
#include "text_io.hpp"

namespace hrm {

// "No-U-Turn sampler: sweeps before W are warm-up (step size and metric
// tuned, then fixed); its diagnostics in nuts.out"
inline void put_warmup_line(OutFile& out, int warmup) {
    put_all(out, "No-U-Turn sampler: sweeps before ", warmup,
            " are warm-up (step size and metric tuned, then fixed); its diagnostics in nuts.out");
    end_line(out);
}

// The start line, then summary(log) (the estimator's run summary), then in
// the fast-mixing mode the adaptation line and with the gradient sampler
// its warm-up line, which go to out (standard output) as well, so that
// readers of either drop the adaptation sweeps.
template <typename Summary>
void write_log_head(OutFile& log, OutFile& out, std::time_t start, const RunPlan& plan, Summary summary) {
    write_start_line(log, start);
    summary(log);
    if (plan.fast) {
        put_adaptation_line(log, plan.adapt_sweeps, plan.scales_file);
        put_adaptation_line(out, plan.adapt_sweeps, plan.scales_file);
    }
    if (plan.nuts) {
        put_warmup_line(log, plan.warmup);
        put_warmup_line(out, plan.warmup);
    }
}

}  // namespace hrm
