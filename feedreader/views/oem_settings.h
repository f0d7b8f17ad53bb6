// COemSettings: what a distributor of the host browser sets for the reader
// in the optional file "OEM/config.xml" beside the host program: the news
// home address, the "link" of the first "newshome" element below the first
// "oem" element. The home tab shows it in place of its built-in page.
#pragma once

#include "platform/base/cstring.h"

class COemSettings
{
public:
    // Reads the file; true when it holds a "newshome" element below an "oem"
    // element, whose "link" (empty when it has none) then becomes the news
    // home. False, the news home unchanged, for a missing or unreadable file
    // or one without both elements. A text that does not parse whole is
    // searched as far as it was read.
    bool Load();
    // Reads the given file instead of the one beside the host program.
    bool LoadFile(const char* pszPath);
    CString GetNewsHome() const { return m_strNewsHome; }

private:
    CString m_strNewsHome;
};
