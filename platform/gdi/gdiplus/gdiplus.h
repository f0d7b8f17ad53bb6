// The GDI+ subset in one include: value types, paths, brushes and pens,
// images and encoders, and Graphics.
#pragma once

#include "platform/gdi/gdiplus/gdiplus_brush.h"
#include "platform/gdi/gdiplus/gdiplus_graphics.h"
#include "platform/gdi/gdiplus/gdiplus_image.h"
#include "platform/gdi/gdiplus/gdiplus_path.h"
#include "platform/gdi/gdiplus/gdiplus_types.h"
