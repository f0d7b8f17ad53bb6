#include "platform/ui/toolkit/toolkit_warmup.h"

#include <dlfcn.h>
#include <fontconfig/fontconfig.h>

void WarmToolkitLoaders()
{
    // The configuration and the font caches are the process's one set:
    // the toolkit's fonts find them read.
    FcInit();
    // The SVG library and its own libraries, the long part of the picture
    // library's first SVG read: its module then finds them loaded. Loading
    // them directly keeps the picture library's lock free for the
    // toolkit's own pictures meanwhile. The handle is kept for the
    // program's life.
    dlopen("librsvg-2.so.2", RTLD_NOW | RTLD_LOCAL);
}
