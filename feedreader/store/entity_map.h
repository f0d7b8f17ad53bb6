// CEntityMap: the character value of each HTML entity name, read from
// styles/entities.xml beside the plug-in library (<entities> with
// <entity name="nbsp" value="160"/> elements). Names keep their case. Numeric
// references ("#65", "#x41") are read without the map. The first instance
// registers itself as the process's map; it is filled once on the UI thread
// and only read afterwards, without a lock.
#pragma once

#include "feedreader/store/singleton_base.h"
#include "platform/base/cstring.h"

#include <map>
#include <string>

class CEntityMap : public CSingletonBaseT<CEntityMap>
{
public:
    CEntityMap() = default;

    // Loads styles/entities.xml; a missing or foreign file leaves the map empty.
    void Load();
    // Loads a given file; false when it is missing or its document element is
    // not "entities".
    bool LoadFile(const char* path);

    // The value of an entity name without "&" and ";": "#x"/"#X" and hex
    // digits, or "#" and decimal digits, read as far as the digits go; any
    // other name from the map (case matters). 0 when there is none.
    int GetValue(const char* name) const;
    // The same for a UTF-16 name.
    int GetValueWide(const char16_t* name) const;
    bool IsEmpty() const { return m_map.empty(); }

private:
    std::map<std::string, int> m_map;
};
