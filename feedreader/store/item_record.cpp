/*
 * Prepares items for display and for rule checks: one method fills a missing title in place, the
 * other picks or builds the record whose texts a rule reads.
 */
#include "feedreader/store/item_record.h"

#include "feedreader/store/code_page_string.h"
#include "feedreader/store/store_text.h"

void CItemRecord::MakeTitle(CItemRecord& item)
{
    if (!item.m_strTitle.IsEmpty()) return;
    const CString& source = item.m_strSummary.IsEmpty() ? item.m_strContent : item.m_strSummary;
    if (source.IsEmpty()) return;
    item.m_strTitle = StripTagsAndTruncate(source, 48, 64);
}

// The result refers to one of the two arguments, so both must outlive its use.
const CItemRecord& CItemRecord::MatchTexts(const CItemRecord& item, int codePage,
                                           CItemRecord& converted)
{
    // Most feeds are UTF-8: their items are met as they are, without copying
    // every summary for each rule check.
    if (codePage == 0 || codePage == 65001 || codePage == 1200) return item;
    // Starting afresh drops texts left from an earlier item when the caller reuses the object;
    // fields not set below keep their defaults.
    converted = CItemRecord();
    converted.m_nItemID = item.m_nItemID;
    converted.m_nChannelID = item.m_nChannelID;
    CCodePageString convert;
    converted.m_strTitle = convert.ToUtf8FromCodePage(codePage, item.m_strTitle, nullptr);
    converted.m_strSummary = convert.ToUtf8FromCodePage(codePage, item.m_strSummary, nullptr);
    converted.m_strLink = convert.ToUtf8FromCodePage(codePage, item.m_strLink, nullptr);
    return converted;
}
