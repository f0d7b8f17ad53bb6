// A page's new window must be a browser related to the page's own: WebKit
// then hands the page a window object for it and loads the request (with
// its form data) there itself. The toolkit makes its browser without a
// related one and has it load a blank page at once, which would replace the
// page's request; so a related browser, with settings and scripts of its
// own, takes the made one's place in the control before anything loads.
#pragma once

class wxWebView;
typedef struct _WebKitWebView WebKitWebView;

// Puts a browser related to pOpener in the place of pBrowser's own, which
// must not have been used yet; false (and pBrowser unchanged) when that
// cannot be done.
bool RelateBrowser(wxWebView* pBrowser, WebKitWebView* pOpener);
