// The host's call log: one line per call between the host and a plug-in, in
// the order they happen, written to the file named by --call-log (and kept
// nowhere without one). Each line is flushed at once, so a log survives a
// crash of the plug-in.
#pragma once

#include <cstdio>
#include <string>

class CCallLog
{
public:
    ~CCallLog();
    bool Open(const std::string& path);
    void Write(const std::string& line);

private:
    std::FILE* m_file = nullptr;
};

CCallLog& CallLog();
