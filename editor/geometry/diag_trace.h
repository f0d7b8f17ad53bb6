// The diagnostics trace of the geometry and text code. These libraries know
// nothing of the program's diagnostics log; they write their trace lines to a
// sink that the program installs (the editor installs its log when it starts
// the diagnostics). With no sink installed nothing is written.
#pragma once

// Takes one piece of already formatted trace text.
using DiagTraceSink = void (*)(const char* text);

// Installs the sink (nullptr: none); returns the sink it replaces.
DiagTraceSink SetDiagTraceSink(DiagTraceSink sink);
// True while a sink is installed.
bool IsDiagTraceOn();
// Formats printf-style and hands the text to the sink, when there is one.
void DiagTrace(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
