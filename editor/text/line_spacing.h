// CLineSpacing: a document's line spacing, a mode 0 to 7 and a value.
#pragma once

class CLineSpacing
{
public:
    CLineSpacing() = default;
    void Reset()
    {
        m_nMode = 0;
        m_fValue = 0.0f;
    }
    bool operator==(const CLineSpacing&) const = default;

    int m_nMode = 0;
    float m_fValue = 0.0f;
};
