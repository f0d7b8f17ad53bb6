/*
 * Passes formatted trace text to one file-wide sink pointer, which a caller can swap and later
 * restore from the returned value.
 */
#include "editor/geometry/diag_trace.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace
{
DiagTraceSink s_sink = nullptr;
} // namespace

DiagTraceSink SetDiagTraceSink(DiagTraceSink sink)
{
    const DiagTraceSink previous = s_sink;
    s_sink = sink;
    return previous;
}

bool IsDiagTraceOn()
{
    return s_sink != nullptr;
}

void DiagTrace(const char* fmt, ...)
{
    if (!s_sink || !fmt) return;
    va_list args;
    va_start(args, fmt);
    va_list copy;
    // Measuring uses up an argument list, so it runs on a copy and args stays unread for the
    // writing pass.
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    if (length >= 0)
    {
        std::string text((size_t)length, '\0');
        std::vsnprintf(text.data(), text.size() + 1, fmt, args);
        s_sink(text.c_str());
    }
    va_end(args);
}
