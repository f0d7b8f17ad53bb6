// A page's new window must be a browser related to the page's own: WebKit
// then hands the page a window object for it and loads the request (with
// its form data) there itself. The toolkit's web view makes its WebKit view
// itself, without a related one, and loads a blank page at once, which
// would replace the page's request; so the related WebKit view is made
// here and put into the panel as a native child window, through the
// toolkit's public wrapper for native windows.
#pragma once

class wxWindow;
typedef struct _WebKitWebView WebKitWebView;

// A WebKit view related to pOpener, shown as a native child window of
// pPanel filling its client area; its GetHandle() is the WebKit view.
// nullptr when it cannot be made.
wxWindow* MakeRelatedBrowser(wxWindow* pPanel, WebKitWebView* pOpener);
