// The diagnostics log: a plain-text trace, "Diags.log" in the program folder,
// written only when the diagnostics switch was given at start-up. Every call
// opens the file for appending and closes it again, so the log is complete up
// to the last line even after a crash.
#pragma once

#include "platform/base/cstring.h"

// Nonzero when the log is on. Set once at start-up before InitDiagnostics.
extern int g_bDiagnostics;

// Installs the log as the trace sink of the geometry and text code, then
// re-creates the log and writes its banner; the latter only when the log is on.
void InitDiagnostics();

// Appends one printf-style message. Returns the format's length when the log
// is off, 0 when the file cannot be opened or after writing, and the length of
// the formatted text for "ERR!" messages (fourth character '!').
int DiagLog(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Removes the diagnostics switch ('D' or 'd' right after '-' or '/') from a
// command line; true when it was there.
bool TakeDiagnosticsSwitch(CString& commandLine);

// The log's path (program folder + "Diags.log"), set by InitDiagnostics.
const CString& GetDiagLogPath();

// The folder InitDiagnostics puts the log in: the running program's folder,
// or the folder given here (NULL goes back to the program's folder).
void SetDiagLogFolder(const char* folder);
