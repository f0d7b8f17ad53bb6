/*
 * Finds symbol library files in the symbols folder and keeps their symbols in memory, by category
 * and name. A scan of the folder makes one category per matching file without reading it; a
 * category reads its file when Load is first called on it, or again on a reload. Reading runs a
 * loader that checks the two header lines, takes in symbol records and hands each finished symbol
 * to the category's AddSorted, which refuses a name already held. Problems are shown as messages
 * and leave the category with whatever was read. The two lists handed out at the end are shared by
 * the whole program.
 */
#include "editor/files/loaders/symbol_library.h"

#include "editor/files/common/archive.h"
#include "editor/files/common/file_strings.h"
#include "editor/files/reader/load_warning.h"
#include "editor/model/styles/end_symbols_library.h"
#include "editor/model/common/zarn_services.h"
#include "platform/ui/resources/wait_cursor.h"

#include <algorithm>
#include <filesystem>
#include <new>
#include <strings.h>
#include <system_error>

namespace
{
// Shows a library message: the string's format with the arguments, cut to
// 255 characters.
template <class... Args> void ShowLibraryMessage(UINT id, Args... args)
{
    char text[256];
    FormatBounded(text, sizeof text, FileString(id), args...);
    GetLoadWarningUI().ShowWarning(text);
}

bool HasExtension(const std::filesystem::path& file, const char* extension)
{
    return CString(file.extension().string().c_str()).CompareNoCase(CString(".") + extension) == 0;
}

// The file of a category: Symbols folder + name + "." + extension, the
// extension matched without regard to case as the scan matched it.
CString LibraryPath(const char* name, const char* extension)
{
    namespace fs = std::filesystem;
    // The folder must end with a separator, since the name is joined straight onto it. If it is
    // empty, the result is a bare file name.
    CString folder = GetLibrarySymbolsFolder();
    CString path = folder + name + "." + extension;
    std::error_code ec;
    if (folder.IsEmpty() || fs::exists(fs::path(path.str()), ec)) return path;
    // Reached where file names are case-sensitive: for "Pumps" and "ZRE" with only "Pumps.zre" on
    // disk, the joined path does not exist and this walk finds the real name. The stem must still
    // match in exact case.
    for (fs::directory_iterator it(fs::path(folder.str()), ec);
         !ec && it != fs::directory_iterator(); it.increment(ec))
    {
        const fs::path& file = it->path();
        if (file.stem().string() == name && HasExtension(file, extension))
            return file.string().c_str();
    }
    // With no match the joined path is returned all the same, so that opening it fails and the
    // user gets the message.
    return path;
}

// Runs a library loader over a file and reports what went wrong.
void ReadLibraryFile(CLoadObj& loader, const char* path, const char* category)
{
    // Each failure gives one message. Symbols added before the failing line stay in the category,
    // as nothing here takes them out.
    CFileArchive ar(path, CArchive::load);
    if (!ar.IsOpen())
    {
        ShowLibraryMessage(IDS_LIB_CANNOT_OPEN, category);
        return;
    }
    if (loader.Load(ar)) return;
    switch (loader.GetErrorCode())
    {
    case CLoadObj::errNotDiagram:
        ShowLibraryMessage(IDS_LIB_UNRECOGNIZED, category);
        break;
    case CLoadObj::errNewerVersion:
        ShowLibraryMessage(IDS_LIB_NEWER_VERSION, category);
        break;
    case -9: // the read was cancelled: nothing to say
        break;
    default:
        ShowLibraryMessage(IDS_LIB_ERROR_LINE, category, loader.GetLineNumber());
        break;
    }
}

} // namespace

CString GetLibrarySymbolsFolder()
{
    // The host supplies the folder through this hook. Without one the name is empty, and a folder
    // scan then finds no categories.
    CString (*fn)() = ZarnServices().pfnSymbolsFolder;
    return fn ? fn() : CString();
}

// --- Items of a category ---

template <class Item>
bool CSortedSymbolItems<Item>::NoCaseLess::operator()(const std::string& a,
                                                      const std::string& b) const
{
    // As CString::CompareNoCase compares.
    return strcasecmp(a.c_str(), b.c_str()) < 0;
}

// Rebuilds the list of pointers that gives items a position, in the order of the index. It is done
// on demand, so loading many symbols costs one rebuild at the next lookup and not one per symbol.
template <class Item> void CSortedSymbolItems<Item>::Refresh() const
{
    if (!m_bOrderStale) return;
    m_order.clear();
    m_order.reserve(m_index.size());
    for (const auto& entry : m_index)
        m_order.push_back(const_cast<Item*>(&entry.second));
    // Cleared last: if reserving memory throws, the order still counts as stale and the next call
    // builds it again.
    m_bOrderStale = false;
}

// Returns the position of a name in the sorted order, or -1. The index ignores case but this
// lookup does not: with "Gate" held, "gate" gives -1 here, although Add would refuse it as a
// repeat.
template <class Item> int CSortedSymbolItems<Item>::FindExact(const char* name) const
{
    if (!name) return -1;
    const auto it = m_index.find(name);
    if (it == m_index.end() || it->second.m_symbol.m_strName != name) return -1;
    Refresh();
    // The binary search must compare as the index does, without case. No two held names differ in
    // case only, so the first one not less than the item is the item itself.
    const auto at =
        std::lower_bound(m_order.begin(), m_order.end(), &it->second,
                         [](const Item* a, const Item* b) {
                             return a->m_symbol.m_strName.CompareNoCase(b->m_symbol.m_strName) < 0;
                         });
    return (int)(at - m_order.begin());
}

// Returns 0 when added, -1 when the name is already held, in which case the earlier item stays,
// and 1 when memory runs out.
template <class Item> int CSortedSymbolItems<Item>::Add(const Item& item, int nLimit, int& nBefore)
{
    nBefore = 0;
    try
    {
        const std::string name = item.m_symbol.m_strName.GetString();
        const auto found = m_index.find(name);
        if (found != m_index.end())
        {
            // Counts the entries ahead of the repeated one, but no further than nLimit: with a
            // limit of 3, a match at position 1 gives 1 and one at position 5 gives 3. A limit of
            // 0 skips the count.
            for (auto it = m_index.begin(); it != found && nBefore < nLimit; ++it)
                ++nBefore;
            return -1;
        }
        m_index.emplace(name, item);
        m_bOrderStale = true;
        return 0;
    }
    catch (const std::bad_alloc&)
    {
        return 1;
    }
}

// The template's members are defined in this source file, so other sources can link only against
// the item types instantiated here.
template class CSortedSymbolItems<CFigSymbolItem>;
template class CSortedSymbolItems<CEndSymbolItem>;

// --- Categories ---

BOOL CSymbolCategory::Load(BOOL bReload, const char* extension)
{
    // TRUE means that the item container exists, not that the file was read well. A missing or
    // damaged file has had its message, and the category stays as it is until a call with bReload.
    if (!bReload && IsLoaded()) return TRUE;
    CWaitCursor wait;
    if (bReload) DeleteItems();
    if (!IsLoaded())
    {
        CreateItems();
        if (!IsLoaded()) return FALSE;
        LoadFile(LibraryPath(m_strName, extension), m_strName);
    }
    return TRUE;
}

void CFigSymbolCategory::CreateItems()
{
    m_pItems.reset(new (std::nothrow) CSortedSymbolItems<CFigSymbolItem>);
}

void CEndSymbolCategory::CreateItems()
{
    m_pItems.reset(new (std::nothrow) CSortedSymbolItems<CEndSymbolItem>);
}

// A category that has not been loaded has no items and gives -1; the lookup never starts a load.
int CFigSymbolCategory::FindByName(const char* name) const
{
    return m_pItems ? m_pItems->FindExact(name) : -1;
}

int CEndSymbolCategory::FindByName(const char* name) const
{
    return m_pItems ? m_pItems->FindExact(name) : -1;
}

CFigSymbolItem* CFigSymbolCategory::GetAt(int index) const
{
    return m_pItems ? m_pItems->GetAt(index) : nullptr;
}

CEndSymbolItem* CEndSymbolCategory::GetAt(int index) const
{
    return m_pItems ? m_pItems->GetAt(index) : nullptr;
}

// Turns the container's result into the codes the loader tests: 0 added, 1 out of memory, 2 name
// already held.
int CFigSymbolCategory::AddSorted(const CFigSymbolItem& item)
{
    if (!m_pItems) CreateItems();
    if (!m_pItems) return 1;
    int before;
    const int result = m_pItems->Add(item, 0, before);
    return result < 0 ? 2 : result;
}

int CEndSymbolCategory::AddSorted(const CEndSymbolItem& item)
{
    if (!m_pItems) CreateItems();
    if (!m_pItems) return 1;
    const int nDefaults = GetDefaultEndSymbolCount();
    int before;
    const int result = m_pItems->Add(item, nDefaults, before);
    // A repeated default end symbol is skipped quietly.
    if (result < 0) return before < nDefaults ? 0 : 2;
    return result;
}

void CFigSymbolCategory::LoadFile(const char* path, const char* category)
{
    CFigSymbolLoadObj loader(*this);
    ReadLibraryFile(loader, path, category);
}

void CEndSymbolCategory::LoadFile(const char* path, const char* category)
{
    CEndSymbolLoadObj loader(*this);
    ReadLibraryFile(loader, path, category);
}

// --- Category lists ---

bool CSymbolCategoryList::Append(CSymbolCategory* p)
{
    // Ownership passes here at once, so a category that cannot be stored is deleted. After a false
    // return the caller's pointer is dead.
    std::unique_ptr<CSymbolCategory> owned(p);
    try
    {
        m_categories.push_back(std::move(owned));
        return true;
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
}

CSymbolCategoryList& CSymbolCategoryList::ScanFolder(BOOL bReload, const char* extension)
{
    // A list with entries is taken as already scanned, so new files show up only on a reload. An
    // empty one is scanned again at each call.
    if (!bReload && !m_categories.empty()) return *this;
    CWaitCursor wait;
    // Destroys the categories, so pointers to them or their items must not be kept across a
    // reload.
    if (bReload) RemoveAll();
    CString folder = GetLibrarySymbolsFolder();
    if (folder.IsEmpty()) return *this;

    namespace fs = std::filesystem;
    std::error_code ec;
    fs::directory_iterator it(fs::path(folder.str()), ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec))
    {
        const fs::directory_entry& entry = *it;
        // A separate error code, so that one entry whose type cannot be read is passed over
        // without ending the walk.
        std::error_code typeEc;
        if (entry.is_directory(typeEc) || !entry.is_regular_file(typeEc)) continue;
        fs::path name = entry.path().filename();
        std::string file = name.string();
        // Hidden files are passed over, as the system's listing would.
        if (file.empty() || file[0] == '.') continue;
        if (!HasExtension(name, extension)) continue;
        CSymbolCategory* p = NewCategory(name.stem().string().c_str());
        // Out of memory ends the scan, and the categories found so far are kept.
        if (!p || !Append(p)) break;
    }
    return *this;
}

CSymbolCategory* CSymbolCategoryList::FindCategory(const char* name) const
{
    if (!name || !*name) return nullptr;
    for (const std::unique_ptr<CSymbolCategory>& p : m_categories)
        if (p->GetName() == name) return p.get();
    return nullptr;
}

// The first category in list order that holds the name wins. Categories not yet loaded are passed
// over, and on FALSE both outputs are left untouched.
BOOL CSymbolCategoryList::FindSymbol(const char* name, CString& category, int& index) const
{
    for (const std::unique_ptr<CSymbolCategory>& p : m_categories)
    {
        int i = p->FindByName(name);
        if (i >= 0)
        {
            category = p->GetName();
            index = i;
            return TRUE;
        }
    }
    return FALSE;
}

CSymbolCategory* CFigSymbolCategoryList::NewCategory(const char* name)
{
    return new (std::nothrow) CFigSymbolCategory(name);
}

CSymbolCategory* CEndSymbolCategoryList::NewCategory(const char* name)
{
    return new (std::nothrow) CEndSymbolCategory(name);
}

// Scans for end symbol files and adds a category of built-in symbols at the end. The files
// themselves are not read here; each waits for its category's Load.
CEndSymbolCategoryList& CEndSymbolCategoryList::LoadAll(BOOL bReload,
                                                        const CEndSymbolsLibrary* pDefaults)
{
    ScanFolder(bReload, "ZRE");
    const char* builtIn = FileString(IDS_LIB_BUILT_IN);
    // The built-in category is added once and lasts until a reload empties the list. If the first
    // call has no defaults, it stays empty even when a later call without bReload brings some.
    if (FindCategory(builtIn)) return *this;
    auto* p = static_cast<CEndSymbolCategory*>(NewCategory(builtIn));
    if (!p) return *this;
    // This category has no file behind it. Being marked as loaded keeps a plain Load from looking
    // for one.
    p->MarkLoaded();
    if (pDefaults)
    {
        // The smaller of the two counts keeps the index within the library given: with 10 defaults
        // expected and 8 present, 8 are copied.
        int n = std::min(GetDefaultEndSymbolCount(), pDefaults->GetCount());
        for (int i = 0; i < n; ++i)
        {
            CEndSymbolItem item;
            item.m_symbol = *pDefaults->GetSymbol(i);
            item.m_strLibrary = builtIn;
            p->AddSorted(item);
        }
    }
    // Append takes ownership and may delete the category, so p is not used after it.
    Append(p);
    return *this;
}

CFigSymbolCategoryList& GetFigSymbolCategories()
{
    static CFigSymbolCategoryList list;
    return list;
}

CEndSymbolCategoryList& GetEndSymbolCategories()
{
    static CEndSymbolCategoryList list;
    return list;
}

// --- Loaders ---

CFigSymbolLoadObj::CFigSymbolLoadObj(CFigSymbolCategory& category)
    : CLoadObj(nullptr), m_category(category)
{
}

CEndSymbolLoadObj::CEndSymbolLoadObj(CEndSymbolCategory& category)
    : CLoadObj(nullptr), m_category(category)
{
}

// Handles the lines outside a symbol record for both loaders. A result from 0 up is final and the
// caller passes it on; -1 means that a record has started and its name is in m_szName, so the
// caller must begin the symbol. This needs the result constants to be non-negative.
int CLoadObj::ReadLibraryTopLevel(const char* p, const char* recordKeyword)
{
    if (m_nLineNumber == 1)
    {
        if (MatchKeyword(p, "ZARN")) return resultAccept;
        m_nErrorCode = errNotDiagram;
        return resultAbort;
    }
    if (m_nLineNumber == 2)
    {
        if (!MatchKeyword(p, "Version"))
        {
            m_nErrorCode = errNotDiagram;
            return resultAbort;
        }
        double version;
        if (!ReadDoubleInRange(p, version, 0, 100)) return resultAbort;
        m_dFileVersion = version;
        // The comparison is strict: version 5.07 itself is read, 5.1 is refused.
        if (version > 5.07)
        {
            m_nErrorCode = errNewerVersion;
            return resultAbort;
        }
        return resultAccept;
    }
    if (MatchKeyword(p, "Comment"))
    {
        CString ignored;
        return ReadString(p, ignored, 80) ? resultAccept : resultReject;
    }
    if (MatchKeyword(p, recordKeyword))
    {
        // A record without a usable name is skipped as a block, and the rest of the library is
        // still read.
        if (!ReadStringBuf(p, m_szName, kNameLength) || !m_szName[0]) return resultSkipNextBlock;
        return -1;
    }
    m_nErrorCode = errKeyword;
    return resultReject;
}

int CFigSymbolLoadObj::ReadTopLevel(const char* p)
{
    int result = ReadLibraryTopLevel(p, "FigureSymbol");
    if (result >= 0) return result;
    BeginFigSymbol();
    SetState(stateFigSymbol);
    return resultAccept;
}

int CEndSymbolLoadObj::ReadTopLevel(const char* p)
{
    int result = ReadLibraryTopLevel(p, "EndSymbol");
    if (result >= 0) return result;
    BeginEndSymbol();
    SetState(stateEndSymbol);
    return resultAccept;
}

// Completes a copy of the symbol just read and files it in the category. A name conflict or lack
// of memory costs this one symbol and a message; the result is still accept, so reading goes on.
int CFigSymbolLoadObj::EndLoadFigSymbol()
{
    m_item.m_symbol = *m_pFigSymbol;
    m_item.m_strLibrary = m_category.GetName();
    m_item.m_symbol.UpdateDiamondFlag();
    // The shape kind is worked out only when it is still 0; any other value is kept.
    if (m_item.m_symbol.m_nShapeKind == 0) m_item.m_symbol.UpdateShapeKind();
    switch (m_category.AddSorted(m_item))
    {
    case 2:
        ShowLibraryMessage(IDS_LIB_NAME_CONFLICT, m_item.m_symbol.m_strName.GetString(),
                           m_category.GetName().GetString());
        break;
    case 1:
        ShowLibraryMessage(IDS_LIB_CANNOT_ADD, m_item.m_symbol.m_strName.GetString(),
                           m_category.GetName().GetString());
        break;
    default:
        break;
    }
    return resultAccept;
}

int CEndSymbolLoadObj::EndLoadEndSymbol()
{
    m_item.m_symbol = *m_pEndSymbol;
    m_item.m_strLibrary = m_category.GetName();
    switch (m_category.AddSorted(m_item))
    {
    case 2:
        ShowLibraryMessage(IDS_LIB_NAME_CONFLICT, m_item.m_symbol.m_strName.GetString(),
                           m_category.GetName().GetString());
        break;
    case 1:
        ShowLibraryMessage(IDS_LIB_CANNOT_ADD, m_item.m_symbol.m_strName.GetString(),
                           m_category.GetName().GetString());
        break;
    default:
        break;
    }
    return resultAccept;
}
