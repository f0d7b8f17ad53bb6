// What the panes' image strips share: a 16 by 16 icon drawn in code onto a
// transparent image with an anti-aliased graphics context, and a filled and
// outlined path on it.
#pragma once

#include <functional>
#include <wx/bitmap.h>
#include <wx/graphics.h>

constexpr int PaneIconSize = 16;

// The icon the painter draws, on a transparent square; an empty painter
// leaves the square empty.
wxBitmap DrawPaneIcon(const std::function<void(wxGraphicsContext&)>& paint);

// Fills the path and outlines it with a one-pixel line; no outline when the
// line colour is not set.
void FillIconPath(wxGraphicsContext& gc, wxGraphicsPath& path, const wxColour& fill,
                  const wxColour& line);
