// A change number drawn from one program-wide counter that only grows. An
// owner renews its stamp on every change; a user keeps a copy and rebuilds
// what it derived when its copy is older than the owner's.
#pragma once

class CSerialStamp
{
public:
    CSerialStamp();
    int Renew();
    bool IsOlderThan(const CSerialStamp& other) const { return m_nStamp < other.m_nStamp; }
    void Assign(const CSerialStamp& other) { m_nStamp = other.m_nStamp; }
    int GetValue() const { return m_nStamp; }

private:
    int m_nStamp;
};
