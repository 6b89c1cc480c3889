/*
 * Cuts a source path to its last component, builds one "name:line: message" string and hands it to
 * the installed sink, or to standard output without one.
 */
#include "core/Trace.hpp"

#include <cstdio>
#include <cstring>

namespace flx {
namespace {
TraceSink g_sink = nullptr;
}

void setTraceSink(TraceSink sink) {
    g_sink = sink;
}

void traceLine(const char* file, int line, const std::string& message) {
    const char* base = std::strrchr(file, '/');
    std::string out = std::string(base ? base + 1 : file) + ":" + std::to_string(line) + ": " + message;
    if (g_sink) {
        g_sink(out);
        return;
    }
    std::fputs(out.c_str(), stdout);
    std::fputc('\n', stdout);
    // Flushed per line, so a trace is out even if the program dies right after.
    std::fflush(stdout);
}
}  // namespace flx
