// The plug-in's own icons, drawn in code: 126 the plug-in's icon (a wave in
// a blue tile), and 167, 169 and 170, the three frames of the notification
// icon the host animates (the wave rising in three steps).
#pragma once

#include "platform/ui/resources/icon_handle.h"

// A new icon of that number at nSize by nSize pixels; nullptr for a number
// that names no icon. The caller owns it.
HICON LoadTidewellIcon(UINT nId, int nSize);

// A new icon of the menus at nSize by nSize pixels, by its resource name with
// the double quotes ("\"IDI_ADDNEW\"", IDI_EXPORT, IDI_FIND, IDI_IMPORT,
// IDI_NEW, IDI_WATCH); nullptr for any other name. The caller owns it.
HICON LoadTidewellNamedIcon(const char* pszName, int nSize);
