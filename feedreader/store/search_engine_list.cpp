/*
 * Reads the engine list from the registry, writes it back, and turns a template and search words
 * into an address. Load appends what is stored and AddBuiltInEngines fills only a list that is
 * still empty, so the built-in engines serve as a fallback after Load. Both change memory alone
 * until Save runs. All three hold the object's lock until they return, while MakeSearchAddress
 * touches no shared state.
 */
#include "feedreader/store/search_engine_list.h"

#include "feedreader/store/store_text.h"
#include "platform/registry/registry.h"

#include <set>
#include <string>
#include <vector>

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

// Folds A to Z only; other bytes stay as they are, so names differing in the case of an accented
// letter count as different.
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
    // Built on the first call; the language makes that first construction happen once even when
    // threads race for it.
    static CSearchEngineList list;
    return list;
}

void CSearchEngineList::Load()
{
    CGuard guard(*this);
    CRegKey key;
    if (key.Open(HKEY_CURRENT_USER, ReaderKey, KEY_READ) == ERROR_SUCCESS)
    {
        CString name;
        if (key.QueryStringValue(DefaultValue, name) == ERROR_SUCCESS) m_strDefault = name;
    }
    CRegKey engines;
    if (engines.Open(HKEY_CURRENT_USER, EngineKey, KEY_READ) != ERROR_SUCCESS) return;
    // Buffers as long as the longest name and value, so that an engine of any
    // length is read and never ends the list before the engines after it.
    DWORD longestName = 0, longestData = 0;
    if (RegQueryInfoKey(engines, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                        &longestName, &longestData, nullptr, nullptr) != ERROR_SUCCESS)
        return;
    // The reported name length leaves out the terminator, hence the extra byte.
    std::vector<char> name(longestName + 1);
    std::vector<BYTE> data(longestData + 1);
    for (DWORD index = 0;; index++)
    {
        // Set again for each value because RegEnumValue overwrites both sizes. One data byte is
        // held back for the terminator written below.
        DWORD nameChars = (DWORD)name.size(), dataBytes = (DWORD)data.size() - 1, type = 0;
        if (RegEnumValue(engines, index, name.data(), &nameChars, nullptr, &type, data.data(),
                         &dataBytes) != ERROR_SUCCESS)
            break;
        if (type != REG_SZ) continue;
        // Registry text may be stored without its terminator: five bytes of data get their zero at
        // data[5].
        data[dataBytes] = 0;
        m_engines.push_back({CString(name.data()), CString((const char*)data.data())});
    }
}

bool CSearchEngineList::Save()
{
    CGuard guard(*this);
    // Checked before the key is opened, so a refused list leaves the registry untouched.
    std::set<std::string> names;
    for (const SearchEngine& e : m_engines)
        if (!names.insert(Lower(e.m_strName)).second) return false;
    CRegKey key;
    if (key.Create(HKEY_CURRENT_USER, ReaderKey) != ERROR_SUCCESS) return false;
    bool ok = key.SetStringValue(DefaultValue, m_strDefault) == ERROR_SUCCESS;
    // Clears out engines that were removed or renamed; writing the values alone would leave the
    // old ones behind.
    key.RecurseDeleteKey("NewsSearchEngine");
    CRegKey engines;
    if (engines.Create(HKEY_CURRENT_USER, EngineKey) != ERROR_SUCCESS) return false;
    // The call stands before "&& ok" so that one failed engine does not keep the later ones from
    // being written.
    for (const SearchEngine& e : m_engines)
        ok = engines.SetStringValue(e.m_strName, e.m_strTemplate) == ERROR_SUCCESS && ok;
    return ok;
}

bool CSearchEngineList::AddBuiltInEngines()
{
    CGuard guard(*this);
    if (!m_engines.empty()) return false;
    // Each host joins its path as adjacent string literals, so a build setting must be a quoted
    // literal without a trailing slash.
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
    // Only the words are escaped, before they go in, so the template's own "?" and "&" keep their
    // meaning.
    CString words(pszWords);
    UrlEscape(words);
    CString address(pszTemplate);
    address.Replace("%s", words);
    return address;
}
