// The host's call log: one line per call between the host and a plug-in, in
// the order they happen, written to the file named by --call-log (and kept
// nowhere without one). Each line is flushed at once, so a log survives a
// crash of the plug-in. The lines are also kept in memory, so that a script
// step can wait for one. Lines may come from any thread.
#pragma once

#include <condition_variable>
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
    // Blocks the calling thread until a line starting with prefix has been
    // written (at any time), at most ms milliseconds; true when one was.
    bool WaitFor(const std::string& prefix, int ms);

private:
    std::mutex m_mutex;
    std::condition_variable m_written;
    std::FILE* m_file = nullptr;
    std::vector<std::string> m_lines;
};

CCallLog& CallLog();

// The host program exports these two functions, so that a plug-in built for
// the host's tests can add lines of its own to the call log, in order with
// the host's, and can hold a thread of its own until the host has logged a
// step (TTHostCallLogWait answers 1 when a line starting with the prefix
// came within ms milliseconds, 0 when none did).
extern "C" __attribute__((visibility("default"))) void TTHostCallLogWrite(const char* pszLine);
extern "C" __attribute__((visibility("default"))) int TTHostCallLogWait(const char* pszPrefix,
                                                                        int ms);
