// A fit of --chains K: the chains of one command line side by side in one
// process (fit_plan.hpp says which chains, where, on how many threads).
// Every chain is set up before any runs (an input fault ends the fit
// before any file exists), each drawing from its own stream
// (chain_stream.hpp), so each writes the files of the chain run alone.
// While they run, one progress line shows the fit; SIGINT or SIGTERM stops
// every chain on a whole sweep, each ending its files as an interrupted run
// does. Then each chain's standard output is printed in chain order, after
// a line naming it, and DIR/run.json records the fit.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "chain_stream.hpp"
#include "data_warnings.hpp"
#include "fit_output.hpp"
#include "fit_plan.hpp"
#include "fit_progress.hpp"
#include "fit_record.hpp"
#include "interrupt.hpp"
#include "output_files.hpp"
#include "output_folder.hpp"
#include "run_control.hpp"
#include "text_io.hpp"

namespace hrm {

// Each chain's own run: its options, plan, stream, kept standard output,
// the command line of its run.json, its sampler and files.
template <typename Run, typename RunSize, typename Files>
struct FitChain {
    RunSize size;
    RunPlan plan;
    ChainStream stream;
    ChainOutput out;
    std::vector<std::string> words;
    std::vector<char*> argv;
    Run run;
    std::optional<Files> files;
    RunMonitor monitor;
};

template <typename Run, typename RunSize>
int run_fit(const char* program, const RunSize& size, int argc, char** argv) {
    const FitPlan fit = plan_fit(size.options);
    using Files = decltype(create_run_files(size, std::time_t{}, std::declval<const RunPlan&>()));
    using Chain = FitChain<Run, RunSize, Files>;
    std::vector<std::unique_ptr<Chain>> chains;
    for (int i = 0; i < fit.count; ++i) {
        auto c = std::make_unique<Chain>();
        c->size = size;
        c->size.options = chain_options(size.options, fit, i);
        c->plan = estimator_plan(c->size.options, Run::kVariant);
        c->words = chain_command_line(program, argc, argv, fit, i);
        for (std::string& w : c->words)
            c->argv.push_back(w.data());
        check_run_files(c->size, c->plan);  // every chain's files creatable, before the summary
        chains.push_back(std::move(c));
    }
    const std::string record_path = output_path(fit.folder, kRunRecordFile);
    if (is_directory(fit.folder))
        require_creatable(program, record_path);
    const std::time_t start = std::time(nullptr);
    OutFile terminal = stream_out(stdout, "standard output");
    write_run_summary(terminal, size);
    stop_on_write_failure(program, {&terminal});
    require_memory_for(size);
    // Every input check and each chain's first draws, from its own stream:
    // the first chain on this thread, where a fault in the input ends the
    // fit, then the others (the same input) at once, their warnings muted.
    auto set_up = [&](Chain& c) {
        use_stream(&c.stream);
        set_up_run(c.size, c.run);
        use_stream(nullptr);
    };
    set_up(*chains.front());
    {
        std::atomic<std::size_t> next_set_up{1};
        std::vector<std::thread> setters;
        for (int t = 1; t < std::min(fit.at_once, fit.count); ++t)
            setters.emplace_back([&] {
                mute_warnings(true);
                for (std::size_t i = next_set_up++; i < chains.size(); i = next_set_up++)
                    set_up(*chains[i]);
            });
        mute_warnings(true);
        for (std::size_t i = next_set_up++; i < chains.size(); i = next_set_up++)
            set_up(*chains[i]);
        mute_warnings(false);
        for (std::thread& t : setters)
            t.join();
    }
    stop_if_interrupted(program);  // a signal so far: status 130 / 143, no file touched
    make_output_folder(program, fit.folder);
    for (auto& c : chains) {
        open_chain_output(program, c->out);
        c->plan.terminal = c->out.f;
        c->files.emplace(create_run_files(c->size, start, c->plan));
    }
    OutFile record;
    OutputSpec record_spec{&record, record_path};
    create_outputs(program, &record_spec, 1);
    for (auto& c : chains)
        c->monitor = start_monitor(c->plan, size.nsim, size.nresp);

    // The chains run on fit.at_once threads, each taking the next chain not
    // yet run; this thread draws the progress line.
    std::vector<std::atomic<int>> done(chains.size());
    std::atomic<int> next{0};
    std::mutex lock;
    std::mutex ending;
    std::condition_variable ended;
    int finished = 0;
    auto runner = [&] {
        for (int i = next++; i < fit.count; i = next++) {
            Chain& c = *chains[static_cast<std::size_t>(i)];
            use_stream(&c.stream);
            for (int it = 0; it < size.nsim; ++it) {
                sweep(it, c.size, c.run.data, c.run.state, *c.files);
                stop_if_write_failed(*c.files);
                const bool go = after_sweep(c.monitor, it, c.run.state.par.theta.data());
                done[static_cast<std::size_t>(i)].store(c.monitor.done, std::memory_order_relaxed);
                if (!go)
                    break;  // SIGINT or SIGTERM: stop on a whole sweep
            }
            {
                // One chain's end at a time: the log's end line reads the
                // clock through the C library's one static buffer.
                std::lock_guard<std::mutex> hold(ending);
                write_run_end(*c.files, c.run.state, c.plan, c.monitor,
                              run_record(program, static_cast<int>(c.argv.size()), c.argv.data(), c.plan, c.monitor,
                                         start));
            }
            use_stream(nullptr);
            std::lock_guard<std::mutex> hold(lock);
            ++finished;
            ended.notify_one();
        }
    };
    std::vector<std::thread> runners;
    for (int t = 0; t < fit.at_once; ++t)
        runners.emplace_back(runner);
    Progress progress = start_progress(size.nsim, size.options.quiet);
    {
        std::unique_lock<std::mutex> hold(lock);
        std::vector<int> snapshot(chains.size());
        while (finished < fit.count) {
            ended.wait_for(hold, std::chrono::milliseconds(50));
            for (std::size_t i = 0; i < chains.size(); ++i)
                snapshot[i] = done[i].load(std::memory_order_relaxed);
            show_fit_progress(progress, snapshot, std::chrono::steady_clock::now());
        }
    }
    for (std::thread& t : runners)
        t.join();
    end_progress(progress);

    FitRecord r;
    r.program = program;
    r.version = GRADEX_VERSION;
    r.command_line.assign(argv, argv + argc);
    r.seed = chains.front()->plan.seed;
    r.first_chain = fit.first;
    r.threads = fit.threads;
    r.start_time = start;
    r.sweeps_planned = size.nsim;
    int status = kExitOk;
    for (std::size_t i = 0; i < chains.size(); ++i) {
        Chain& c = *chains[i];
        close_chain_output(c.out);
        put_line(terminal, "chain ", fit.first + static_cast<int>(i), ": ", chain_folder(fit, static_cast<int>(i)));
        put(terminal, c.out.text);
        r.chain_folders.push_back(chain_folder_name(fit, static_cast<int>(i)));
        r.sweeps_done.push_back(c.monitor.done);
        if (c.monitor.signal != 0)
            r.interrupted_by = c.monitor.signal;
        if (status == kExitOk)
            status = run_status(c.monitor);
    }
    r.end_time = std::time(nullptr);
    write_fit_record(record, r);
    close_outputs(program, {&record, &terminal});
    return status;  // 0, or 130 / 143 after a signal
}

}  // namespace hrm
