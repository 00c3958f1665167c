/*
 * Backs a FILE with a string in memory through fopencookie, whose callbacks get the ChainOutput as
 * their cookie. It must therefore stay at the same address while the stream is open.
 */
#include "fit_output.hpp"

#include <cerrno>
#include <cstring>

#include "cli.hpp"

namespace hrm {

namespace {

ssize_t append(void* cookie, const char* buf, std::size_t size) {
    static_cast<ChainOutput*>(cookie)->text.append(buf, size);
    // Returning the full size tells stdio that nothing is left to write.
    return static_cast<ssize_t>(size);
}

int note_close(void* cookie) {
    static_cast<ChainOutput*>(cookie)->closed = true;
    return 0;
}

}  // namespace

void open_chain_output(const char* program, ChainOutput& o) {
    cookie_io_functions_t io{};
    io.write = append;
    io.close = note_close;
    o.f = fopencookie(&o, "w", io);
    if (o.f == nullptr)
        fail(program, kExitOutputOpen, std::string("cannot keep a chain's standard output: ") + std::strerror(errno));
}

void close_chain_output(ChainOutput& o) {
    // note_close records a close made by the run, so the stream is not closed twice. fclose
    // flushes what is still buffered into text.
    if (!o.closed && o.f != nullptr)
        std::fclose(o.f);
    o.f = nullptr;
    o.closed = true;
}

}  // namespace hrm
