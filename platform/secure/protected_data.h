// Per-user protection of stored secrets: data sealed here opens again only
// with the same user's key. The key is a random secretbox key kept in a file
// that only its user may read ("secret.key" in the user's configuration
// folder, made on first use); each sealed value carries its own nonce and an
// authentication tag, so a changed or foreign value is refused, not misread.
#pragma once

#include "platform/base/cstring.h"

#include <string>

// Seals plain bytes; false when the key cannot be had (nothing is produced).
bool ProtectData(const std::string& plain, std::string& sealed);
// Opens sealed bytes; false when the key is missing or the value is not one
// this user sealed (nothing is produced).
bool UnprotectData(const std::string& sealed, std::string& plain);

// The folder that holds the key file, ending in '/'. Tests point it elsewhere;
// an empty text restores the default.
CString GetProtectionKeyFolder();
void SetProtectionKeyFolder(const char* folder);
