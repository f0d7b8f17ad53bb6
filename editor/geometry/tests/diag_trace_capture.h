// For tests of the code that writes the diagnostics trace: while the holder
// lives, every trace line is kept in Text() instead of reaching the sink that
// was installed, which comes back when the holder goes.
#pragma once

#include "editor/geometry/diag_trace.h"

#include <string>

class CDiagTraceCapture
{
public:
    CDiagTraceCapture() : m_previous(SetDiagTraceSink(&Keep)) { Buffer().clear(); }
    ~CDiagTraceCapture() { SetDiagTraceSink(m_previous); }
    CDiagTraceCapture(const CDiagTraceCapture&) = delete;
    CDiagTraceCapture& operator=(const CDiagTraceCapture&) = delete;

    const std::string& Text() const { return Buffer(); }

private:
    // The sink is a plain function, so the text it keeps is one per program.
    static std::string& Buffer()
    {
        static std::string s_text;
        return s_text;
    }
    static void Keep(const char* text) { Buffer() += text; }

    DiagTraceSink m_previous;
};
