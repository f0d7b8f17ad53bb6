// CWebSiteIconList: which site icon sits at which index of a pane's image
// list. The channel tree owns one over its image list, and the tree and the
// headline list ask it for the index of a page's site icon; each site's icon
// is added to the image list once.
#pragma once

#include "platform/ui/resources/icon_handle.h"

#include <map>
#include <mutex>
#include <string>

class wxImageList;

class CWebSiteIconList
{
public:
    CWebSiteIconList() = default;
    ~CWebSiteIconList();
    CWebSiteIconList(const CWebSiteIconList&) = delete;
    CWebSiteIconList& operator=(const CWebSiteIconList&) = delete;

    // The owner's image list (not destroyed here). A different list forgets
    // the indexes of the one before.
    void SetImageList(wxImageList* pImageList);
    wxImageList* GetImageList() const { return m_pImageList; }

    // The index of the page's site icon; the first time, a copy of the icon
    // at the list's image size is appended (-1 when that fails). 0 without
    // an address, an icon or an image list.
    int GetIconIndex(const char* pszPageUrl, HICON hIcon);
    // The index stored for the page's site icon, 0 when there is none.
    int FindIconIndex(const char* pszPageUrl) const;

private:
    wxImageList* m_pImageList = nullptr;
    mutable std::mutex m_lock;
    std::map<std::string, int> m_indexes;
};
