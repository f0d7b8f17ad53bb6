#include "feedreader/store/search_engine_list.h"

#include "feedreader/store/store_text.h"
#include "platform/registry/registry.h"

#include <set>
#include <string>

namespace
{
const char* const ReaderKey = "Software\\Halvore Vorazavu\\Tidewell\\";
const char* const EngineKey = "Software\\Halvore Vorazavu\\Tidewell\\NewsSearchEngine";
const char* const DefaultValue = "News DefaultSearchEngine";

// The hosts of the built-in engines are settings of the build.
#ifndef TT_SEARCH_HOST_MOREOVER
#define TT_SEARCH_HOST_MOREOVER "http://www.moreover.com"
#endif
#ifndef TT_SEARCH_HOST_FEEDSTER
#define TT_SEARCH_HOST_FEEDSTER "http://www.feedster.com"
#endif
#ifndef TT_SEARCH_HOST_DAYPOP
#define TT_SEARCH_HOST_DAYPOP "http://www.daypop.com"
#endif
#ifndef TT_SEARCH_HOST_GOOGLE_NEWS
#define TT_SEARCH_HOST_GOOGLE_NEWS "https://news.google.com"
#endif
#ifndef TT_SEARCH_HOST_YAHOO_NEWS
#define TT_SEARCH_HOST_YAHOO_NEWS "https://news.search.yahoo.com"
#endif

std::string Lower(const char* text)
{
    std::string s(text ? text : "");
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
    return s;
}
} // namespace

CSearchEngineList& CSearchEngineList::Instance()
{
    static CSearchEngineList list;
    return list;
}

void CSearchEngineList::Load()
{
    CGuard guard(*this);
    CRegKey key;
    if (key.Open(HKEY_CURRENT_USER, ReaderKey, KEY_READ) == ERROR_SUCCESS)
    {
        char name[260] = {};
        ULONG chars = sizeof name;
        if (key.QueryStringValue(DefaultValue, name, &chars) == ERROR_SUCCESS) m_strDefault = name;
    }
    CRegKey engines;
    if (engines.Open(HKEY_CURRENT_USER, EngineKey, KEY_READ) != ERROR_SUCCESS) return;
    for (DWORD index = 0;; index++)
    {
        char name[255] = {};
        BYTE data[255] = {};
        DWORD nameChars = sizeof name, dataBytes = sizeof data, type = 0;
        if (RegEnumValue(engines, index, name, &nameChars, nullptr, &type, data, &dataBytes) !=
            ERROR_SUCCESS)
            break;
        if (type != REG_SZ) continue;
        data[sizeof data - 1] = 0;
        m_engines.push_back({CString(name), CString((const char*)data)});
    }
}

bool CSearchEngineList::Save()
{
    CGuard guard(*this);
    std::set<std::string> names;
    for (const SearchEngine& e : m_engines)
        if (!names.insert(Lower(e.m_strName)).second) return false;
    CRegKey key;
    if (key.Create(HKEY_CURRENT_USER, ReaderKey) != ERROR_SUCCESS) return false;
    bool ok = key.SetStringValue(DefaultValue, m_strDefault) == ERROR_SUCCESS;
    key.RecurseDeleteKey("NewsSearchEngine");
    CRegKey engines;
    if (engines.Create(HKEY_CURRENT_USER, EngineKey) != ERROR_SUCCESS) return false;
    for (const SearchEngine& e : m_engines)
        ok = engines.SetStringValue(e.m_strName, e.m_strTemplate) == ERROR_SUCCESS && ok;
    return ok;
}

bool CSearchEngineList::AddBuiltInEngines()
{
    CGuard guard(*this);
    if (!m_engines.empty()) return false;
    m_engines = {
        {"Moreover", TT_SEARCH_HOST_MOREOVER "/news/search.asp?q=%s"},
        {"Feedster", TT_SEARCH_HOST_FEEDSTER "/search.php?q=%s"},
        {"Daypop", TT_SEARCH_HOST_DAYPOP "/search?q=%s"},
        {"Google News", TT_SEARCH_HOST_GOOGLE_NEWS "/news?q=%s"},
        {"Yahoo News", TT_SEARCH_HOST_YAHOO_NEWS "/search/news?p=%s"},
    };
    m_strDefault = m_engines.front().m_strName;
    return true;
}

CString CSearchEngineList::MakeSearchAddress(const char* pszTemplate, const char* pszWords)
{
    CString words(pszWords);
    UrlEscape(words);
    CString address(pszTemplate);
    address.Replace("%s", words);
    return address;
}
