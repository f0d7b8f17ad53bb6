// The outline tree of the feed reader: an OPML document read from a file, a
// text or an address, the answer of the online feed search, or the feeds that
// discovery collects. An entry with an empty feed address is a folder. XML
// is read with pugixml (no DTD, no external entities); element and attribute
// names are compared without regard to letter case, and outlines nest at
// most kMaxDepth levels (deeper ones are dropped).
#pragma once

#include "feedreader/store/channel_sources.h"
#include "platform/base/cstring.h"

#include <cstddef>
#include <vector>

struct COpmlEntry
{
    CString m_strName;
    CString m_strFeedUrl; // empty for a folder
    CString m_strSiteUrl; // the outline's htmlUrl
    std::vector<COpmlEntry> m_children;
    int m_nSelected = 0;     // set by the wizard's check list
    CString m_strOutlineUrl; // service mode: the outline's own xmlUrl
    CString m_strServiceId;  // service mode: the id attribute's value

    bool IsFolder() const { return m_strFeedUrl.IsEmpty(); }
};

// A tree view the outline is shown in (the new-channel wizard's check list):
// each item gets the entry's name, an image (1 folder, 0 feed) and the entry.
class IOutlineTreeView
{
public:
    using Item = void*;
    virtual ~IOutlineTreeView() = default;
    // Adds an item after the parent's last child (null: at the top level);
    // answers the new item, null when it could not be added.
    virtual Item InsertOutlineItem(Item parent, const char* pszName, int nImage,
                                   const COpmlEntry* pEntry) = 0;
};

class COpmlDocument
{
public:
    static constexpr int kMaxDepth = 64;
    enum
    {
        ModeOpml = 0,
        ModeSearch = 1,
        ModeService = 2
    };
    // Kinds and fields of Find.
    enum
    {
        FindFeeds = 1,
        FindFolders = 2
    };
    enum
    {
        FieldName = 1,
        FieldServiceId = 2,
        FieldFeedUrl = 3
    };

    COpmlDocument() = default;
    // A copy presents the same entry as its current root.
    COpmlDocument(const COpmlDocument&) = default;
    COpmlDocument& operator=(const COpmlDocument&) = default;

    // Empties the tree; the current root is the root again, not loaded.
    void Reset();
    // Reset, then parse the file's "opml" element into the root.
    bool LoadFile(const char* pszPath);
    // Without a target: Reset and parse into the root; with one: parse into
    // that entry, keeping the rest of the tree.
    bool LoadText(const char* pszText, COpmlEntry* pTarget = nullptr);
    bool LoadText(const char* pszText, size_t nLength, COpmlEntry* pTarget);
    // In search mode the address is the keyword (Search). Otherwise GET the
    // address (http and https only) and LoadText its body.
    bool LoadUrl(const char* pszUrl, COpmlEntry* pTarget = nullptr);
    // The online feed search; true when the service's result element came.
    bool Search(const char* pszKeyword);

    COpmlEntry* AddEntry(COpmlEntry* pParent, const char* pszName, const char* pszFeedUrl,
                         const char* pszServiceId, const char* pszOutlineUrl,
                         const char* pszSiteUrl);
    // Appends to the current root.
    COpmlEntry* AddChild(const char* pszName, const char* pszFeedUrl);

    // Depth first from the start entry (default: the current root), the
    // first entry of the kinds whose field equals the key, case ignored.
    COpmlEntry* Find(const char* pszKey, int nKinds, int nField, COpmlEntry* pStart = nullptr);

    bool IsEmpty() const { return CurrentRoot().m_children.empty(); }
    // True when the current root has exactly one child without children.
    bool GetSingleFeed(CString& address) const;

    COpmlEntry& Root() { return m_root; }
    const COpmlEntry& Root() const { return m_root; }
    COpmlEntry& CurrentRoot();
    const COpmlEntry& CurrentRoot() const;

    // Shows the current root at the top level (a folder) and every entry
    // below it, depth first in document order: folders with image 1 and
    // their children, feeds with image 0.
    void FillTree(IOutlineTreeView& tree) const;

    // The tree from the current root down, as the database imports it.
    COutlineNode ToOutline() const;

    bool m_bLoaded = false;
    CString m_strTitleOverride;
    CString m_strSourceUrl;
    int m_nMode = ModeOpml;
    CString m_strIdAttribute; // service mode
    CString m_strUrlTemplate; // service mode, holds "[fid]"
    CString m_strUserName;
    CString m_strPassword;

private:
    bool ParseText(const char* pszText, size_t nLength, COpmlEntry* pTarget);
    void Normalize();

    COpmlEntry m_root;
    // The current root as child indexes from the root (empty: the root), so
    // that copies of the document point into their own tree.
    std::vector<size_t> m_currentPath;
};

// Where the online feed search is sent: "http://" + host +
// "/services/FindFeeds.asmx" with the SOAP action namespace +
// "/SearchForFeeds". The string values "FeedSearchHost" and
// "FeedSearchNamespace" of the reader's registry key, else built-in values.
CString GetFeedSearchHost();
CString GetFeedSearchNamespace();
