// Feeds arbitrary bytes to the outline reader in each of its three modes,
// then walks the tree it built: nothing may crash, hang or nest without bound.
#include "feedreader/feeds/opml_document.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    for (int mode = 0; mode <= 2; ++mode)
    {
        COpmlDocument doc;
        doc.m_nMode = mode;
        doc.m_strIdAttribute = "id";
        doc.m_strUrlTemplate = "http://fuzz/feed?id=[fid]";
        if (mode == 2) doc.m_strTitleOverride = "Service";
        doc.LoadText(text.data(), text.size(), nullptr);
        CString address;
        doc.GetSingleFeed(address);
        doc.Find("http://fuzz/", COpmlDocument::FindFeeds | COpmlDocument::FindFolders,
                 COpmlDocument::FieldFeedUrl);
        doc.ToOutline();
    }
    return 0;
}
