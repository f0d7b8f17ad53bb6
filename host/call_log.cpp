#include "host/call_log.h"

CCallLog::~CCallLog()
{
    if (m_file) std::fclose(m_file);
}

bool CCallLog::Open(const std::string& path)
{
    if (m_file) std::fclose(m_file);
    m_file = std::fopen(path.c_str(), "w");
    return m_file != nullptr;
}

void CCallLog::Write(const std::string& line)
{
    if (!m_file) return;
    std::fputs(line.c_str(), m_file);
    std::fputc('\n', m_file);
    std::fflush(m_file);
}

CCallLog& CallLog()
{
    static CCallLog log;
    return log;
}
