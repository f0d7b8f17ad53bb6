#include "host/call_log.h"

CCallLog::~CCallLog()
{
    if (m_file) std::fclose(m_file);
}

bool CCallLog::Open(const std::string& path)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_file) std::fclose(m_file);
    m_file = std::fopen(path.c_str(), "w");
    return m_file != nullptr;
}

void CCallLog::Write(const std::string& line)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lines.push_back(line);
    if (!m_file) return;
    std::fputs(line.c_str(), m_file);
    std::fputc('\n', m_file);
    std::fflush(m_file);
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

CCallLog& CallLog()
{
    static CCallLog log;
    return log;
}

void TTHostCallLogWrite(const char* pszLine)
{
    if (pszLine) CallLog().Write(pszLine);
}
