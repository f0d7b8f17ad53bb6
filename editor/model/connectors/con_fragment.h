// The fragment a connector style with fragment creation stamps at a click:
// a connector of FragmentLength centred on the point along FragmentAngle.
#pragma once

#include "platform/base/geometry.h"

class CConStyle;

// The two ends of the style's fragment centred on (x, y): angle 0 points
// up, 90 right, 180 down, 270 left (end 2 is the pointing end); any other
// angle becomes 90 in the style. 0, both ends at (x, y), without fragment
// creation or length.
int GetFragmentEnds(CConStyle& style, int x, int y, CPoint& end1, CPoint& end2);
