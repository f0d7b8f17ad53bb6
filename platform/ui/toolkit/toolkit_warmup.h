// Loading the toolkit does on first use, in the middle of drawing a first
// window, done beforehand on a thread beside the start: the font
// configuration, and the libraries of the picture library's SVG module (the
// toolkit draws a theme icon asked for at a size the theme has no picture
// of, such as the arrow of a small drop-down list, from its scalable form).
// Every step is safe to run beside the toolkit's own start; what it loads
// stays loaded, and a step that cannot run is left out.
#pragma once

// Runs the steps on the calling thread (the program calls it on a thread of
// its own at start).
void WarmToolkitLoaders();
