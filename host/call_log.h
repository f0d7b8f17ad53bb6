// The host's call log: one line per call between the host and a plug-in, in
// the order they happen, written to the file named by --call-log (and kept
// nowhere without one). Each line is flushed at once, so a log survives a
// crash of the plug-in. The lines are also kept in memory, so that a script
// step can wait for one. Lines may come from any thread.
#pragma once

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

class CCallLog
{
public:
    ~CCallLog();
    bool Open(const std::string& path);
    void Write(const std::string& line);
    // The number of lines written so far, and whether a line written at or
    // after index from starts with prefix.
    size_t Count();
    bool HasSince(size_t from, const std::string& prefix);

private:
    std::mutex m_mutex;
    std::FILE* m_file = nullptr;
    std::vector<std::string> m_lines;
};

CCallLog& CallLog();

// The host program exports this one function, so that a plug-in built for
// the host's tests can add lines of its own to the call log, in order with
// the host's.
extern "C" __attribute__((visibility("default"))) void TTHostCallLogWrite(const char* pszLine);
