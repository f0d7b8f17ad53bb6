// CInfoMap: a small set of named texts that a channel keeps in the HttpInfo
// (the validators "LM" and "ET" of its last download) and DataInfo ("FeedID"
// and "FeedUrl" of an imported feed) columns. In the database it is an XML
// text, <Info> with one element per entry in key order, each on a line of its
// own; an empty map is the empty text.
#pragma once

#include "platform/base/cstring.h"

#include <map>
#include <string>

class CInfoMap
{
public:
    CInfoMap() = default;
    ~CInfoMap() { Clear(); }

    // Creates or replaces an entry; a null or empty value changes nothing.
    void Set(const char* key, const char* value);
    // The value, or the empty text when the key is absent.
    CString Get(const char* key) const;
    bool IsEmpty() const { return m_entries.empty(); }
    void Clear() { m_entries.clear(); }

    // The XML text of the map; empty text for an empty map.
    CString ToXml() const;
    // Sets every entry that the text's <Info> element names; entries the text
    // does not mention stay. A text that is empty, not XML or without <Info>
    // changes nothing.
    void FromXml(const char* text);

    // Entries in key order (bytes compared, case matters).
    const std::map<std::string, CString>& GetEntries() const { return m_entries; }

private:
    std::map<std::string, CString> m_entries;
};
