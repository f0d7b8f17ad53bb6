// The plug-in's built-in menu document (menu resource 129): the reader's
// items for the host's File, View and Tools menus, its own Edit and Window
// menus and the window list, in the host's XML menu grammar.
#pragma once

// The document's text; never null.
const char* BuiltInMenuXml();
