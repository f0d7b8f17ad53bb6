// Controls placed in a bar slot lower than the toolkit's theme draws them:
// the theme's padding and least height would otherwise make the control
// taller than the slot, and the slot would cut off its lower part.
#pragma once

class wxWindow;

// Takes the theme's vertical padding, margins and least height off the
// control and the parts it is made of, so that it can be as low as its text
// and frame. Its look is otherwise unchanged; a drop-down list it opens is a
// window of its own and keeps the theme's sizes.
void CompactControlHeight(wxWindow& control);
