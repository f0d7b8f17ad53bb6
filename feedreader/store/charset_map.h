// CCharsetMap: the code page of each character-set name a feed may declare,
// read from styles/ccmap.xml beside the plug-in library (<ccmap> with
// <item charset="..." codepage="..."/> elements). Names are kept and looked
// up in upper case. The first instance registers itself as the process's map;
// it is filled once on the UI thread and only read afterwards, without a lock.
#pragma once

#include "feedreader/store/singleton_base.h"
#include "platform/base/cstring.h"

#include <map>
#include <string>

// A file of the "styles" folder beside the library that holds this code.
CString GetStylesFilePath(const char* fileName);

class CCharsetMap : public CSingletonBaseT<CCharsetMap>
{
public:
    CCharsetMap() = default;

    // Loads styles/ccmap.xml; a missing or foreign file leaves the map empty.
    void Load();
    // Loads a given file; false when it is missing or its document element is
    // not "ccmap".
    bool LoadFile(const char* path);

    // The code page of a name (any case); 0 when the name is not in the map.
    int GetCodePage(const char* charset) const;
    bool IsEmpty() const { return m_map.empty(); }

private:
    std::map<std::string, int> m_map;
};
