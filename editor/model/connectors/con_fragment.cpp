// The ends of a stamped connector fragment (con_fragment.h).
#include "editor/model/connectors/con_fragment.h"

#include "editor/model/styles/con_style.h"

int GetFragmentEnds(CConStyle& style, int x, int y, CPoint& end1, CPoint& end2)
{
    end1 = end2 = CPoint(x, y);
    if (!style.m_bFragmentCreation || style.m_nFragmentLength == 0) return 0;
    // A reference, so that replacing an odd angle by 90 changes the style itself.
    int& nAngle = style.m_nFragmentAngle;
    if (nAngle != 0 && nAngle != 90 && nAngle != 180 && nAngle != 270) nAngle = 90;
    // The second end lies the whole length from the first, not twice the half, so odd lengths
    // survive: length 5 at angle 90 and x 10 gives h 2 and ends at 8 and 13.
    const int l = style.m_nFragmentLength, h = l / 2;
    switch (nAngle)
    {
    case 0:
        end1 = CPoint(x, y + h);
        end2 = CPoint(x, y + h - l);
        break;
    case 90:
        end1 = CPoint(x - h, y);
        end2 = CPoint(x - h + l, y);
        break;
    case 180:
        end1 = CPoint(x, y - h);
        end2 = CPoint(x, y - h + l);
        break;
    default:
        end1 = CPoint(x + h, y);
        end2 = CPoint(x + h - l, y);
        break;
    }
    return 1;
}
