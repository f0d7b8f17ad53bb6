/*
 * Parses a language file into a tree, indexes its tables by identifier and answers numbers, texts
 * and menus from those indexes. A lookup by number takes two steps: the define table turns the
 * number into its identifier, which then finds the string, menu or dialog. Load settles the folder
 * and hands the file to LoadFile, which builds the tree with no lock held and publishes it under
 * m_lock. Readers copy the shared pointer through GetTree and work on that copy without the lock.
 */
#include "feedreader/plugin/srml_document.h"

#include "feedreader/plugin/plugin_strings.h"
#include "feedreader/plugin/program_folders.h"
#include "feedreader/store/reader_services.h"
#include "platform/base/singleton_holder.h"
#include "platform/base/string_table.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <map>
#include <sstream>
#include <pugixml.hpp>
#include <string>
#include <sys/stat.h>
#include <wx/menu.h>

// The parsed file with the first-in-document-order index of each table.
struct CSRMLDocument::CTree
{
    std::string text;
    pugi::xml_document doc;
    std::map<std::string, int> defines;           // identifier -> number
    // Keyed by the value text, not by the number it reads as: a value written "007" is stored in
    // defines as 7 but is not found here when 7 is looked up.
    std::map<std::string, std::string> defineIds; // number as written -> identifier
    std::map<std::string, pugi::xml_node> strings;
    std::map<std::string, pugi::xml_node> menus;
    std::map<std::string, pugi::xml_node> dialogs;
};

namespace
{
using CDocumentHolder = CSingletonHolderT<CSRMLDocument, HolderKind::Strict, false>;

// Leading blanks, an optional sign and decimal digits, as atol reads them;
// values beyond int saturate.
int ReadLong(const char* s)
{
    while (*s && std::isspace((unsigned char)*s))
        ++s;
    bool negative = *s == '-';
    if (*s == '-' || *s == '+') ++s;
    long long v = 0;
    // Digits stop being added once v has passed INT_MAX, so v cannot overflow: "99999999999" stays
    // at 9999999999 after ten digits and is returned as INT_MAX.
    for (; *s >= '0' && *s <= '9'; ++s)
        if (v <= INT_MAX) v = v * 10 + (*s - '0');
    if (negative) v = -v;
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return (int)v;
}

// Fills the maps in one walk in document order. emplace leaves an existing key alone, so for a
// repeated identifier or number the first entry counts. Tables may stand at any depth, and several
// of one kind are merged into one map.
void Index(CSRMLDocument::CTree& tree)
{
    struct Walker : pugi::xml_tree_walker
    {
        CSRMLDocument::CTree* t = nullptr;
        bool for_each(pugi::xml_node& node) override
        {
            if (node.type() != pugi::node_element) return true;
            std::string name = node.name();
            if (name == "define")
            {
                for (pugi::xml_node item : node.children("item"))
                {
                    t->defines.emplace(item.attribute("id").value(),
                                       ReadLong(item.attribute("value").value()));
                    t->defineIds.emplace(item.attribute("value").value(),
                                         item.attribute("id").value());
                }
            }
            else if (name == "string")
            {
                for (pugi::xml_node item : node.children("item"))
                    t->strings.emplace(item.attribute("id").value(), item);
            }
            else if (name == "menu" && node.attribute("id"))
                t->menus.emplace(node.attribute("id").value(), node);
            else if (name == "dialog" && node.attribute("id"))
                t->dialogs.emplace(node.attribute("id").value(), node);
            return true;
        }
    } walker;
    walker.t = &tree;
    // The root element itself is a candidate too.
    pugi::xml_node root = tree.doc.document_element();
    pugi::xml_node rootCopy = root;
    walker.for_each(rootCopy);
    root.traverse(walker);
}

CString FromXml(const char* s)
{
    return CString(s ? s : "");
}
} // namespace

void UnescapeText(CString& text)
{
    const std::string& in = text.str();
    std::string out;
    out.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i)
    {
        char c = in[i];
        if (c != '\\' || i + 1 >= in.size())
        {
            out += c;
            continue;
        }
        char r = 0;
        switch (in[i + 1])
        {
        case '\\':
            r = '\\';
            break;
        case 'a':
            r = '\a';
            break;
        case 'b':
            r = '\b';
            break;
        case 'f':
            r = '\f';
            break;
        case 'n':
            r = '\n';
            break;
        case 'r':
            r = '\r';
            break;
        case 't':
            r = '\t';
            break;
        case 'v':
            r = '\v';
            break;
        case '\'':
            r = '\'';
            break;
        case '"':
            r = '"';
            break;
        case '?':
            r = '?';
            break;
        default:
            break;
        }
        if (r)
        {
            // Stepping over the second character keeps it from starting an escape of its own:
            // backslash, backslash, n gives a backslash and the letter n, not a line break.
            out += r;
            ++i;
        }
        else
            out += c;
    }
    text = CString(std::move(out));
}

static bool IsPlainName(const char* psz)
{
    CString name(psz);
    return name.FindOneOf("/\\") < 0 && name != "." && name != "..";
}

CSRMLDocument::CSRMLDocument()
{
    RegisterPluginStrings();
}

CSRMLDocument::~CSRMLDocument() = default;

CSRMLDocument* CSRMLDocument::CreateInstance()
{
    return new CSRMLDocument;
}

CSRMLDocument* CSRMLDocument::Instance()
{
    return CDocumentHolder::Instance();
}

// Any failure of LoadFile leads to the fallback, a file that does not parse as much as a missing
// one. The retry records its own name and folder, so "de-AT" without a usable file ends with "de"
// recorded, whether or not that one loads.
bool CSRMLDocument::Load(const char* pszLanguage, const char* pszBaseName)
{
    CString language(pszLanguage);
    // The language and base name come from the host: one holding a
    // separator, or a dot folder, would name a file outside the language
    // folders. Such a name loads nothing and records no folder.
    if (!IsPlainName(language) || !IsPlainName(pszBaseName))
    {
        {
            // The lock is confined to this block because InitParser takes m_lock itself, and one
            // thread must not lock a std::mutex twice.
            std::lock_guard<std::mutex> lock(m_lock);
            m_strLanguage = language;
            m_strFolder.Empty();
        }
        InitParser();
        return false;
    }
    CString folder = GetHostExeFolder() + "/language/" + language + "/";
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_strLanguage = language;
        m_strFolder = folder;
    }
    if (LoadFile(folder + CString(pszBaseName) + ".srml")) return true;
    int dash = language.Find('-');
    // Cutting at the first dash leaves a name without dashes, so the recursion goes one level deep
    // at most: "zh-Hant-TW" is retried as "zh".
    if (dash >= 0) return Load(language.Left(dash), pszBaseName);
    return false;
}

namespace
{
// The whole content of a regular file; false when it cannot be opened, is
// empty, or is read short.
bool ReadWholeFile(const char* pszPath, std::string& text)
{
    if (!pszPath) return false;
    FILE* f = fopen(pszPath, "rb");
    if (!f) return false;
    struct stat st
    {
    };
    // The open handle is examined rather than the path, so the size belongs to the very file that
    // is read. On some systems fopen succeeds on a directory; S_ISREG turns that away.
    bool ok = fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
    if (ok)
    {
        text.assign((size_t)st.st_size, '\0');
        ok = fread(text.data(), 1, text.size(), f) == text.size();
    }
    fclose(f);
    return ok;
}
} // namespace

bool CSRMLDocument::LoadFile(const char* pszPath)
{
    // The new tree is built aside and swapped in; a failure swaps in nothing,
    // which leaves the document empty.
    std::shared_ptr<CTree> tree = std::make_shared<CTree>();
    if (ReadWholeFile(pszPath, tree->text))
    {
        pugi::xml_parse_result result = tree->doc.load_buffer(tree->text.data(), tree->text.size());
        if (result && tree->doc.document_element())
            Index(*tree);
        else
            tree.reset();
    }
    else
        tree.reset();
    // Reading and parsing are done by now, so readers wait for the swap alone. The old tree lives
    // on until the last reader that holds it lets go.
    std::lock_guard<std::mutex> lock(m_lock);
    m_tree = tree;
    return m_tree != nullptr;
}

void CSRMLDocument::InitParser()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_tree.reset();
}

bool CSRMLDocument::IsLoaded() const
{
    return GetTree() != nullptr;
}

std::shared_ptr<const CSRMLDocument::CTree> CSRMLDocument::GetTree() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_tree;
}

// 0 stands both for an unknown identifier and for one defined as 0; a null identifier is looked up
// as an empty one.
int CSRMLDocument::GetDefine(const CTree& tree, const char* pszId)
{
    auto it = tree.defines.find(pszId ? pszId : "");
    return it == tree.defines.end() ? 0 : it->second;
}

int CSRMLDocument::GetDefine(const char* pszId) const
{
    std::shared_ptr<const CTree> tree = GetTree();
    return tree ? GetDefine(*tree, pszId) : 0;
}

static CString DefineName(const CSRMLDocument::CTree& tree, int nId)
{
    auto it = tree.defineIds.find(std::to_string(nId));
    return it == tree.defineIds.end() ? CString() : CString(it->second);
}

CString CSRMLDocument::GetDefineName(int nId) const
{
    std::shared_ptr<const CTree> tree = GetTree();
    return tree ? DefineName(*tree, nId) : CString();
}

// Tries the language file first. A missing tree, define, item or "value" attribute leads on to the
// built-in text, while a value that is present but empty counts as found and gives an empty text.
bool CSRMLDocument::GetString(CString& text, UINT nId) const
{
    if (std::shared_ptr<const CTree> tree = GetTree())
    {
        CString name = DefineName(*tree, (int)nId);
        auto it = name.IsEmpty() ? tree->strings.end() : tree->strings.find(name.str());
        if (it != tree->strings.end())
        {
            if (pugi::xml_attribute value = it->second.attribute("value"))
            {
                text = FromXml(value.value());
                UnescapeText(text);
                return true;
            }
        }
    }
    RegisterPluginStrings();
    if (const char* builtIn = LoadStringText(nId))
    {
        text = builtIn;
        return true;
    }
    return false;
}

pugi::xml_node CSRMLDocument::FindDialog(const CTree& tree, int nTemplateId)
{
    CString name = DefineName(tree, nTemplateId);
    if (name.IsEmpty()) return {};
    auto it = tree.dialogs.find(name.str());
    return it == tree.dialogs.end() ? pugi::xml_node() : it->second;
}

wxMenu* CSRMLDocument::LoadMenu(UINT nId) const
{
    // Index entries are handles into the tree, so holding it across BuildMenu keeps the element
    // valid even if another thread loads a new file meanwhile.
    std::shared_ptr<const CTree> tree = GetTree();
    if (!tree) return nullptr;
    CString name = DefineName(*tree, (int)nId);
    auto it = name.IsEmpty() ? tree->menus.end() : tree->menus.find(name.str());
    if (it == tree->menus.end()) return nullptr;
    wxMenu* menu = new wxMenu;
    BuildMenu(menu, it->second);
    return menu;
}

CString CSRMLDocument::GetMenuText(UINT nId) const
{
    std::shared_ptr<const CTree> tree = GetTree();
    if (!tree) return CString();
    CString name = DefineName(*tree, (int)nId);
    auto it = name.IsEmpty() ? tree->menus.end() : tree->menus.find(name.str());
    if (it == tree->menus.end()) return CString();
    std::ostringstream out;
    it->second.print(out, "", pugi::format_raw);
    return CString(out.str().c_str());
}

// Recurses into each nested "menu" element. An item without a label becomes a separator whatever
// its id, and elements of other names are passed over.
void CSRMLDocument::BuildMenu(wxMenu* pMenu, const pugi::xml_node& element) const
{
    if (!pMenu) return;
    for (pugi::xml_node child : element.children())
    {
        if (child.type() != pugi::node_element) continue;
        std::string name = child.name();
        CString label = FromXml(child.attribute("label").value());
        UnescapeText(label);
        wxString wxLabel = wxString::FromUTF8(label.GetString());
        if (name == "menu")
        {
            wxMenu* sub = new wxMenu;
            BuildMenu(sub, child);
            // The parent menu takes ownership here, so deleting the outermost menu frees the
            // nested ones.
            pMenu->AppendSubMenu(sub, wxLabel);
        }
        else if (name == "item")
        {
            if (label.IsEmpty())
                pMenu->AppendSeparator();
            else
                pMenu->Append(SRMLMenuItemId((UINT)GetDefine(child.attribute("id").value())),
                              wxLabel);
        }
    }
}

CString CSRMLDocument::GetLanguageFolder() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_strFolder;
}

CString CSRMLDocument::GetLanguageName() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_strLanguage;
}

void InstallLanguageDocumentServices()
{
    // Starts from the services in place and replaces two members, so the others are carried over.
    CReaderServices services = GetReaderServices();
    services.m_fnLanguageFolder = [] { return CSRMLDocument::Instance()->GetLanguageFolder(); };
    services.m_fnGetText = [](UINT nId, CString& text)
    { return CSRMLDocument::Instance()->GetString(text, nId); };
    InstallReaderServices(std::move(services));
}

namespace
{
constexpr int MenuItemShift = 0x4000;
}

// Commands 0x7FFF to 0xFFFF are moved down by MenuItemShift and the others pass through: 0x8000
// becomes item 0x4000, and SRMLCommandOfMenuItem adds the shift back.
int SRMLMenuItemId(UINT nCommand)
{
    return nCommand >= 0x7FFF && nCommand <= 0xFFFF ? (int)nCommand - MenuItemShift : (int)nCommand;
}

// The lower bound is the shifted form of 0x7FFF, that is 0x3FFF. Numbers outside the range come
// back unchanged, so item 100 is command 100.
UINT SRMLCommandOfMenuItem(int nItemId)
{
    return nItemId >= 0x7FFF - MenuItemShift && nItemId < 0x7FFF ? (UINT)(nItemId + MenuItemShift)
                                                                 : (UINT)nItemId;
}
