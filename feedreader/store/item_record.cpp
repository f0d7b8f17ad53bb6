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

CItemRecord CItemRecord::MatchTexts(const CItemRecord& item, int codePage)
{
    CItemRecord texts;
    texts.m_nItemID = item.m_nItemID;
    texts.m_nChannelID = item.m_nChannelID;
    const bool bConvert = codePage != 0 && codePage != 65001 && codePage != 1200;
    CCodePageString convert;
    auto take = [&](const CString& from, CString& to)
    { to = bConvert ? CString(convert.ToUtf8FromCodePage(codePage, from, nullptr)) : from; };
    take(item.m_strTitle, texts.m_strTitle);
    take(item.m_strSummary, texts.m_strSummary);
    take(item.m_strLink, texts.m_strLink);
    return texts;
}
