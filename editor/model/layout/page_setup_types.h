// The page set-up values a document keeps with its diagram: the paper
// (code and size) and the printer set-up (DEVMODE and DEVNAMES blocks).
#pragma once

#include "platform/base/global_memory.h"

// Paper code and size; length and breadth in tenths of a millimetre.
struct CPaper
{
    int m_nPaperSize = 1;
    int m_nPaperLength = 2794;
    int m_nPaperBreadth = 2159;
};

// The printer set-up stored with a diagram: movable blocks, NULL when absent.
// The owner frees them.
struct CPrinterDevice
{
    HGLOBAL m_hDevMode = nullptr;
    HGLOBAL m_hDevNames = nullptr;

    // Frees both blocks and forgets them.
    void Free()
    {
        if (m_hDevMode) GlobalFree(m_hDevMode);
        if (m_hDevNames) GlobalFree(m_hDevNames);
        m_hDevMode = m_hDevNames = nullptr;
    }
};
