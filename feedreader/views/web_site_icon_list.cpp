/*
 * Maps each site's icon address to an index in one image list, so that pages of the same site
 * share a picture. GetIconIndex adds the picture on first need, while FindIconIndex only looks it
 * up; both hold m_lock. The owner must set the image list first, since nothing is added without
 * one.
 */
#include "feedreader/views/web_site_icon_list.h"

#include "feedreader/views/web_site_icon_cache.h"

#include <wx/bitmap.h>
#include <wx/icon.h>
#include <wx/image.h>
#include <wx/imaglist.h>

CWebSiteIconList::~CWebSiteIconList()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_indexes.clear();
}

void CWebSiteIconList::SetImageList(wxImageList* pImageList)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // An index has a meaning only within its own list, so a new list starts empty; setting the
    // same one again keeps them.
    if (pImageList != m_pImageList) m_indexes.clear();
    m_pImageList = pImageList;
}

int CWebSiteIconList::GetIconIndex(const char* pszPageUrl, HICON hIcon)
{
    std::lock_guard<std::mutex> lock(m_lock);
    const wxIcon* icon = WxIconFromHandle(hIcon);
    if (!pszPageUrl || !*pszPageUrl || !icon || !icon->IsOk() || !m_pImageList) return 0;
    const CString iconUrl = GetWebSiteIconUrl(pszPageUrl);
    if (iconUrl.IsEmpty()) return 0;
    const std::string key = iconUrl.GetString();
    if (auto known = m_indexes.find(key); known != m_indexes.end()) return known->second;

    // The list takes pictures of its own size only.
    const wxSize size = m_pImageList->GetSize();
    const int width = size.x, height = size.y;
    wxBitmap bitmap;
    bitmap.CopyFromIcon(*icon);
    if (width > 0 && height > 0 && (bitmap.GetWidth() != width || bitmap.GetHeight() != height))
    {
        wxImage image = bitmap.ConvertToImage();
        image.Rescale(width, height, wxIMAGE_QUALITY_HIGH);
        bitmap = wxBitmap(image);
    }
    const int index = bitmap.IsOk() ? m_pImageList->Add(bitmap) : -1;
    // A failed add is stored as -1 too, so the site is not tried again until SetImageList gets a
    // different list.
    m_indexes[key] = index;
    return index;
}

int CWebSiteIconList::FindIconIndex(const char* pszPageUrl) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (!pszPageUrl || !*pszPageUrl) return 0;
    const CString iconUrl = GetWebSiteIconUrl(pszPageUrl);
    if (iconUrl.IsEmpty()) return 0;
    auto known = m_indexes.find(iconUrl.GetString());
    return known == m_indexes.end() ? 0 : known->second;
}
