// A script of steps the host takes on a plug-in once it has started (the
// --script option): host calls, messages sent to the plug-in's window and
// waits, each step written to the call log before it is taken. One step a
// line; blank lines and lines starting with '#' are skipped:
//   activate | deactivate          OnEmbeddedActivate / OnEmbeddedDeactivate
//   initialize                     InitializePlugIn again
//   send MSG WPARAM [LPARAM]       SendChildMessage to the plug-in's window;
//                                  each parameter a number (decimal or 0x
//                                  hex) or a "text", whose address is passed
//   notify-icon                    GetNotifyIcon, logged as the ordinal of
//                                  the distinct icons seen so far (1, 2, ...)
//   notify-click                   OnNotifyClicked
//   notify-link "TEXT"             OnNotifyLinkClicked
//   wait PREFIX MS                 lets the events run until a call-log line
//                                  written since the previous step starts
//                                  with PREFIX, at most MS milliseconds
//   pause MS                       lets the events run for MS milliseconds
//   click NAME X Y [MS] | right-click NAME X Y [MS]
//                                  moves the pointer to the point X, Y of
//                                  the window called NAME (a negative one
//                                  counts from the right or bottom edge)
//                                  and presses the left or right button
//                                  there, then lets the events run for 500
//                                  milliseconds; with MS, only until the
//                                  button's release has reached the window
//                                  (or one inside it) and the events it
//                                  brought have run, at most MS
//                                  milliseconds (0: not at all, for a click
//                                  whose effect the next step waits for,
//                                  such as a popup menu's end); the frame's
//                                  menu bar is called "menubar"; a window
//                                  not there yet is waited for up to 5
//                                  seconds
//   shot FILE MS                   MS milliseconds later (while the steps
//                                  after it run, such as a send that opens
//                                  a modal dialog) saves the whole screen as
//                                  a PNG file, then closes the modal dialog
//                                  that is open with Cancel, or else a menu
//                                  with the Escape key
//   dialog-shot FILE MS            MS milliseconds after the next modal
//                                  dialog comes up (opened by the steps
//                                  after it) saves the whole screen and
//                                  closes the dialog as shot does; none
//                                  within ten seconds is logged as an error
//   keys MS KEY...                 MS milliseconds later (while the steps
//                                  after it run, such as a click that opens
//                                  a menu) presses the keys: up, down, left,
//                                  right, return, tab, escape, space
//   later MS STEP...               MS milliseconds later (while the steps
//                                  after it run) takes the step; several may
//                                  be pending at once
//   when "TITLE" N MS STEP...      MS milliseconds after the Nth modal
//                                  dialog with that title came up (while
//                                  the steps after it run) takes the step;
//                                  each dialog is logged as "dialog TITLE N"
//                                  when it comes up
//   snap FILE                      saves the whole screen as a PNG file and
//                                  closes nothing
//   tip NAME X Y                   moves the pointer to the point X, Y of the
//                                  window called NAME, lets the events run
//                                  and logs the window's tip there
//   label NAME                     logs the text of the window called NAME
//                                  ("label NAME: TEXT")
//   drag NAME X Y NAME2 X2 Y2      presses the left button at the point of
//                                  the first window, moves the pointer in
//                                  steps to the point of the second, and
//                                  lets go there, as a user drags
//   type "TEXT"                    types the text on whatever has the focus
//   menu "MENU" "ITEM"             chooses the item of the frame's menu bar
//                                  (mnemonic marks are ignored); the step
//                                  ends when the item's command has; a
//                                  greyed item is logged and not chosen
//   resize WIDTH HEIGHT            sizes the host's frame and lets the events
//                                  run for a moment
//   frame                          logs the frame's size ("frame WxH")
//   invoke NAME ARG...             an automation call of the plug-in: the
//                                  DISPID of the name, then the call with
//                                  the texts and numbers given, its answer
//                                  and out value logged
//   search "TEXT" ["ENGINE"]       the address box's search (SearchNewsWith)
//   menu-command "ID"              ExecuteMenuCommand with the command id
//   menu-states                    UpdateMenuStates: the plug-in sets its
//                                  items' check marks (logged by the host)
//   popup "PATH"                   the next popup menu that opens (a context
//                                  menu or a button's drop-down, opened by
//                                  the steps after it) is logged item by
//                                  item ("popup item PATH", with "greyed"
//                                  after a greyed one), then the item of the
//                                  path ("Mark > Mark as Read": labels
//                                  without mnemonic marks) is chosen as a
//                                  click does; an empty path, one that names
//                                  no item or a greyed item only closes it;
//                                  a menu that closes before the choice is
//                                  opened again by the same press (twice at
//                                  most); "popup ended" is logged once the
//                                  chosen item's command has returned or
//                                  the menu closed without a choice
#pragma once

#include "platform/com/com.h"

#include <string>

// Runs the script's steps on the plug-in object; false with a message when
// the file cannot be read or a step is not understood (the steps before it
// were taken). A wait that runs out is logged as an error and the script
// goes on.
bool RunHostScript(const std::string& path, IUnknown* pPlugIn, std::string* pError);
