// The image library's GIF support: a plug-in built on giflib that reads the
// first image of a GIF file into an 8-bit palette image of the logical
// screen's size and writes an 8-bit palette image as a GIF 89a file with an
// optional transparent colour (the last entry of the image's transparency
// table). Errors go to the library's message output.
#pragma once

#include "platform/gdi/image/image_file.h"

// Fills the plug-in table; the library calls it when ImageLibraryStartup
// registers the plug-in, whose identifier then stands for GIF (format 25).
void DLL_CALLCONV InitGifPlugin(Plugin* plugin, int format_id);
