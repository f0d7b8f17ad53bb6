/*
 * Gives each new or renewed stamp the next number from one atomic counter, starting at 1.
 */
#include "editor/model/common/serial_stamp.h"

#include <atomic>

namespace
{
std::atomic<int> g_nStampCounter{0};
}

CSerialStamp::CSerialStamp() : m_nStamp(++g_nStampCounter) {}

int CSerialStamp::Renew()
{
    m_nStamp = ++g_nStampCounter;
    return m_nStamp;
}
