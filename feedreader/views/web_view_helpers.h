// Helpers of the reader's web views and menus: the right-button mouse
// gesture recogniser (the views start it when the right button goes down,
// feed it the moves while the button is held and compare the letters with
// their gesture table), keeping a popup menu's x position on a monitor,
// and reaching the reader's status bar.
#pragma once

#include "platform/base/cstring.h"

class CNewsStatusBar;

class CMouseGesture
{
public:
    // The right button went down at (x, y): no letters yet.
    void Begin(int x, int y);
    // A move: more than 8 pixels from the last point adds the letter of the
    // dominant axis ("R", "L", "D" or "U"; equal sizes give none) unless it
    // repeats the last letter; only the last three letters are kept. Smaller
    // moves add up, since the last point moves only with a letter.
    void AddPoint(int x, int y);
    // The letters, oldest first; bConsume empties the buffer.
    CString GetGesture(bool bConsume);

private:
    static constexpr int kCapacity = 4;
    int m_nLastX = 0;
    int m_nLastY = 0;
    char m_ring[kCapacity] = {};
    int m_nHead = 0;
    int m_nTail = 0;
};

// x unchanged when (x, y) lies on a monitor; otherwise x kept inside the
// left and right edges of the work area of the nearest monitor.
int ClampToWorkArea(int x, int y);

// The reader's status bar; null while none exists.
CNewsStatusBar* GetStatusBar();
