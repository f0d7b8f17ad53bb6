#include "feedreader/store/item_record.h"

#include "feedreader/store/store_text.h"

void CItemRecord::MakeTitle(CItemRecord& item)
{
    if (!item.m_strTitle.IsEmpty()) return;
    const CString& source = item.m_strSummary.IsEmpty() ? item.m_strContent : item.m_strSummary;
    if (source.IsEmpty()) return;
    item.m_strTitle = StripTagsAndTruncate(source, 48, 64);
}
