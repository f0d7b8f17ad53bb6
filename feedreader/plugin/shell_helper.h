// The host's shell UI object (its favourites) for the reader's windows. The
// plug-in object registers the one its host answers while the plug-in
// window exists; the web views and the page actions reach the host through
// it. User-interface thread only.
#pragma once

#include "feedreader/plugin/tidewell_interfaces.h"

// Keeps a reference to the object (null forgets the one kept).
void SetShellUIHelper(IShellUIHelper* pHelper);
// The object kept, or null.
CComPtr<IShellUIHelper> GetShellUIHelper();
