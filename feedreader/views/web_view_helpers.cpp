/*
 * Recognises mouse gestures and keeps a menu's x position on a monitor. Begin must come before the
 * AddPoint calls of a gesture, since they measure from the point it sets; GetGesture then reads
 * the letters.
 */
#include "feedreader/views/web_view_helpers.h"

#include "feedreader/views/reader_bars.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <wx/display.h>

void CMouseGesture::Begin(int x, int y)
{
    m_nLastX = x;
    m_nLastY = y;
    m_nHead = m_nTail = 0;
}

void CMouseGesture::AddPoint(int x, int y)
{
    const int dx = x - m_nLastX;
    const int dy = y - m_nLastY;
    // Compares squares to avoid a root: a move of (8, 0) gives 64 and is ignored, while (9, 0)
    // counts.
    if (dx * dx + dy * dy <= 64) return;
    char letter = 0;
    if (std::abs(dx) > std::abs(dy))
        letter = dx > 0 ? 'R' : 'L';
    else if (std::abs(dy) > std::abs(dx))
        letter = dy > 0 ? 'D' : 'U';
    if (!letter) return;
    // Head equal to tail means empty, so one of the four slots stays free. After R, D, L the tail
    // is 3; U fills slot 3, the tail wraps to 0 and the head moves to 1, leaving D, L, U.
    const bool bEmpty = m_nHead == m_nTail;
    const char last = m_ring[(m_nTail + kCapacity - 1) % kCapacity];
    if (bEmpty || last != letter)
    {
        m_ring[m_nTail] = letter;
        m_nTail = (m_nTail + 1) % kCapacity;
        // Full (three letters held): the oldest goes.
        if (m_nTail == m_nHead) m_nHead = (m_nHead + 1) % kCapacity;
    }
    m_nLastX = x;
    m_nLastY = y;
}

CString CMouseGesture::GetGesture(bool bConsume)
{
    CString text;
    for (int i = m_nHead; i != m_nTail; i = (i + 1) % kCapacity)
        text += m_ring[i];
    if (bConsume) m_nHead = m_nTail = 0;
    return text;
}

int ClampToWorkArea(int x, int y)
{
    const wxPoint pt(x, y);
    if (wxDisplay::GetFromPoint(pt) != wxNOT_FOUND) return x;
    // The nearest monitor: the smallest distance from the point to its area.
    int nearest = -1;
    long long best = LLONG_MAX;
    for (unsigned i = 0; i < wxDisplay::GetCount(); ++i)
    {
        wxRect area = wxDisplay(i).GetGeometry();
        // For x = 2000 and a monitor spanning 0 to 1919, cx is -81.
        long long cx = std::clamp(x, area.GetLeft(), area.GetRight()) - (long long)x;
        long long cy = std::clamp(y, area.GetTop(), area.GetBottom()) - (long long)y;
        if (cx * cx + cy * cy < best)
        {
            best = cx * cx + cy * cy;
            nearest = (int)i;
        }
    }
    if (nearest < 0) return x;
    wxRect work = wxDisplay((unsigned)nearest).GetClientArea();
    return std::clamp(x, work.GetLeft(), work.GetRight());
}

CNewsStatusBar* GetStatusBar()
{
    return SharedStatusBar();
}
