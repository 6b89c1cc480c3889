#pragma once
// Trace lines: "File.cpp:LINE: message" on standard output.
//   FLX_TRACE("loaded " << name << " in " << ms << " ms");
#include <sstream>
#include <string>

namespace flx {
void traceLine(const char* file, int line, const std::string& message);
// Tests capture trace output through this hook (null = standard output).
using TraceSink = void (*)(const std::string& fullLine);
void setTraceSink(TraceSink sink);
}  // namespace flx

#define FLX_TRACE(expr)                                            \
    do {                                                           \
        std::ostringstream flx_trace_os_;                          \
        flx_trace_os_ << expr;                                     \
        ::flx::traceLine(__FILE__, __LINE__, flx_trace_os_.str()); \
    } while (0)
