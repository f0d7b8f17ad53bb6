#include "feedreader/feeds/oem_opml_import.h"

#include "feedreader/feeds/opml_document.h"
#include "feedreader/store/news_database.h"

bool ImportOemOpml(CNewsDataBase& db, const char* pszOpmlPath, long nRootGroupId)
{
    COpmlDocument doc;
    if (!doc.LoadFile(pszOpmlPath)) return false;
    db.ImportOutline(nRootGroupId, doc.ToOutline(), true);
    return true;
}
