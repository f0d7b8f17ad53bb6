/*
 * Keeps every line in one list under one mutex, with a copy in a file when one is open. Writers
 * append, then wake the waiters. Lines are never removed, so a number from Count stays a valid
 * start for HasSince.
 */
#include "host/call_log.h"

#include <chrono>

CCallLog::~CCallLog()
{
    if (m_file) std::fclose(m_file);
}

bool CCallLog::Open(const std::string& path)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_file) std::fclose(m_file);
    // If this fails, m_file is null and Write goes on filling m_lines alone.
    m_file = std::fopen(path.c_str(), "w");
    return m_file != nullptr;
}

void CCallLog::Write(const std::string& line)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.push_back(line);
        if (m_file)
        {
            std::fputs(line.c_str(), m_file);
            std::fputc('\n', m_file);
            std::fflush(m_file);
        }
    }
    m_written.notify_all();
}

size_t CCallLog::Count()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lines.size();
}

bool CCallLog::HasSince(size_t from, const std::string& prefix)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (size_t i = from; i < m_lines.size(); ++i)
        if (m_lines[i].rfind(prefix, 0) == 0) return true;
    return false;
}

bool CCallLog::WaitFor(const std::string& prefix, int ms)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // Kept across wake-ups, so no line is tested twice; starting at 0 lets lines written before
    // the call count.
    size_t seen = 0;
    auto found = [&]
    {
        for (; seen < m_lines.size(); ++seen)
            if (m_lines[seen].rfind(prefix, 0) == 0) return true;
        return false;
    };
    return m_written.wait_for(lock, std::chrono::milliseconds(ms), found);
}

CCallLog& CallLog()
{
    static CCallLog log;
    return log;
}

void TTHostCallLogWrite(const char* pszLine)
{
    if (pszLine) CallLog().Write(pszLine);
}

int TTHostCallLogWait(const char* pszPrefix, int ms)
{
    // The && binds tighter than the ?:, so a null prefix answers 0 without waiting.
    return pszPrefix && CallLog().WaitFor(pszPrefix, ms) ? 1 : 0;
}
