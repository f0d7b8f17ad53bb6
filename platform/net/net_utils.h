// Address combination and the connectivity test, the two services of the
// network layer that need no transfer.
#pragma once

#include "platform/base/cstring.h"

// Resolves relative against base as a browser would (an absolute relative
// replaces the base). False when either cannot be parsed or the result is
// longer than nMaxLength characters.
bool CombineUrl(const char* pszBase, const char* pszRelative, CString& out, int nMaxLength = 259);

// True when some network interface other than loopback is up and running
// with an address.
bool IsNetworkConnected();

// True when a TCP connection to the host and port of url can be made within
// nTimeoutMs (nothing is sent).
bool IsDestinationReachable(const char* pszUrl, long nTimeoutMs = 3000);
