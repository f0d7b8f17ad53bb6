// CSearchEngineList: the web search engines offered for searches typed in the
// address bar, one process-wide list kept in the current user's registry
// under "Software\Halvore Vorazavu\Tidewell\": the value "News DefaultSearchEngine"
// names the default engine, the subkey "NewsSearchEngine" holds one text
// value per engine (name = engine name, data = address template). An address
// template holds "%s" where the escaped search words go. Read and written on
// the user-interface thread; the lock guards the odd worker that reads it.
#pragma once

#include "feedreader/store/critical_object.h"
#include "platform/base/cstring.h"

#include <vector>

struct SearchEngine
{
    CString m_strName;
    CString m_strTemplate;
};

class CSearchEngineList : public CCriticalObject
{
public:
    static CSearchEngineList& Instance();

    // Reads the default name and appends the engines in registry order; the
    // reading ends at the first value that does not fit 255-byte buffers. A
    // missing key or subkey leaves its part unchanged.
    void Load();
    // Writes the default name and rewrites the engine subkey in list order.
    // Refuses (writing nothing) a list with two names equal ignoring case,
    // which the registry would keep as one value.
    bool Save();
    // Fills an empty list with the built-in engines, the first made the
    // default; true when it did.
    bool AddBuiltInEngines();

    // The address for a search: every "%s" of the template replaced by the
    // words, URL-escaped. Nothing else of the template is interpreted.
    static CString MakeSearchAddress(const char* pszTemplate, const char* pszWords);

    CString m_strDefault;
    std::vector<SearchEngine> m_engines;
};
