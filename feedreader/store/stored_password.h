// Channel passwords as the database stores them: sealed with the user's own
// key (platform/secure) and written as text with a marker. A stored value
// without the marker was written in clear by an older database and reads
// unchanged; it is sealed the next time it is written.
#pragma once

#include "platform/base/cstring.h"

// The text to store for a password; false (and nothing to store) when the
// password cannot be protected. An empty password stores as empty text.
bool ProtectPassword(const char* password, CString& stored);
// The password of a stored value; false (and an empty password) when a
// sealed value cannot be opened with this user's key.
bool UnprotectPassword(const char* stored, CString& password);
// True when the stored value is in the sealed form.
bool IsProtectedPassword(const char* stored);
