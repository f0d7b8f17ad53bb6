/*
 * Reads a skin's XML file into a SkinSettings record and answers where skins lie. LoadSkin checks
 * the two names, builds the path from the host folder and passes it to ReadSkinFile, which parses
 * the whole document, finds the skin element and lets CSkinReader walk its children. Each
 * attribute goes through a small parser for colour, mode, picture or border list, and an absent
 * attribute leaves its field alone. Reading therefore adds to what the record holds: a caller that
 * wants nothing left of an earlier skin resets the record first.
 */
#include "feedreader/plugin/skin_settings.h"

#include "feedreader/plugin/program_folders.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <pugixml.hpp>
#include <string>
#include <strings.h>
#include <vector>

namespace
{
std::string Trimmed(const char* pszText)
{
    std::string s = pszText ? pszText : "";
    size_t b = 0, e = s.size();
    while (b < e && std::isspace((unsigned char)s[b]))
        ++b;
    while (e > b && std::isspace((unsigned char)s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

// The list's parts, at most four, each trimmed.
std::vector<std::string> SplitList(const char* pszText)
{
    std::vector<std::string> parts;
    std::string s = pszText ? pszText : "";
    // A blank text must give no parts at all; without this test it would give one empty part, and
    // SetSides would overwrite all four sides with it.
    if (Trimmed(s.c_str()).empty()) return parts;
    size_t start = 0;
    // Empty parts between commas count: "1,,3" gives three parts, the middle one empty. In
    // "1,2,3,4,5" the fifth is never reached.
    while (parts.size() < 4)
    {
        size_t comma = s.find(',', start);
        // With no comma left, comma is npos and the count is huge; substr then stops at the end of
        // the text.
        parts.push_back(Trimmed(s.substr(start, comma - start).c_str()));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return parts;
}

// Sides from a list's parts: one for all, two or three top/bottom then
// right/left, four in the order top, right, bottom, left.
template <class T, class Read> void SetSides(const char* pszText, T values[4], Read read)
{
    std::vector<std::string> parts = SplitList(pszText);
    switch (parts.size())
    {
    case 0:
        return;
    case 1:
        for (int i = 0; i < 4; ++i)
            values[i] = read(parts[0]);
        return;
    case 2:
    case 3:
        // "2,5" sets top and bottom to 2, right and left to 5; a third part is not looked at.
        values[0] = values[2] = read(parts[0]);
        values[1] = values[3] = read(parts[1]);
        return;
    default:
        for (int i = 0; i < 4; ++i)
            values[i] = read(parts[(size_t)i]);
        return;
    }
}

class CSkinReader
{
public:
    // The folder must end in "/", because Picture puts the file name straight behind it. The
    // settings are held by reference and written as the walk goes on, so they must outlive the
    // reader.
    CSkinReader(const CString& strFolder, SkinSettings& settings)
        : m_strFolder(strFolder), m_s(settings)
    {
    }

    void Read(const pugi::xml_node& skin)
    {
        for (pugi::xml_node node : skin.children())
        {
            if (node.type() != pugi::node_element) continue;
            const char* name = node.name();
            // Element names are compared with case, so "TabBar" is passed over.
            if (std::strcmp(name, "tabbar") == 0)
            {
                Picture(node, "background", m_s.strTabBarBackground);
                Color(node, "backcolor", m_s.crTabBarBack);
                Mode(node, "mode", m_s.nTabBarMode);
            }
            else if (std::strcmp(name, "tab") == 0)
            {
                // No test of the node type is needed here: text and comment nodes have an empty
                // name, which matches neither state.
                for (pugi::xml_node state : node.children())
                {
                    if (std::strcmp(state.name(), "active") == 0)
                        TabState(state, m_s.activeTab);
                    else if (std::strcmp(state.name(), "normal") == 0)
                        TabState(state, m_s.normalTab);
                }
            }
            else if (std::strcmp(name, "statusbar") == 0)
            {
                Picture(node, "background", m_s.strStatusBackground);
                Color(node, "backcolor", m_s.crStatusBack);
                Mode(node, "mode", m_s.nStatusMode);
                Picture(node, "bitmap", m_s.strStatusBitmap);
            }
            else if (std::strcmp(name, "toolbar") == 0)
            {
                Picture(node, "large", m_s.strToolbarLarge);
                Picture(node, "small", m_s.strToolbarSmall);
            }
            else if (std::strcmp(name, "readingbar") == 0)
            {
                Picture(node, "background", m_s.strReadingBackground);
                Color(node, "backcolor", m_s.crReadingBack);
                Mode(node, "mode", m_s.nReadingMode);
                Picture(node, "bitmap", m_s.strReadingBitmap);
            }
            // The host's own elements (rebar, addressbar, menus, ...) and
            // every other name are not the reader's.
        }
    }

private:
    void TabState(const pugi::xml_node& node, CSkinTabState& state)
    {
        Picture(node, "background", state.strBackground);
        Mode(node, "mode", state.nMode);
        Color(node, "backcolor", state.crBack);
        Color(node, "textcolor", state.crText);
        if (pugi::xml_attribute a = node.attribute("borderwidth"))
            ParseBorderWidths(a.value(), state.nBorderWidth);
        if (pugi::xml_attribute a = node.attribute("bordercolor"))
            ParseBorderColors(a.value(), state.crBorder);
    }
    void Picture(const pugi::xml_node& node, const char* pszName, CString& strPath)
    {
        // An absent attribute keeps the path set before, while one that is present but empty
        // clears it.
        pugi::xml_attribute a = node.attribute(pszName);
        if (!a) return;
        const char* file = a.value();
        // An empty name gives no picture; so does one that would reach out
        // of the skin's folder.
        strPath = *file && IsSafeSkinName(file) ? m_strFolder + file : CString();
    }
    static void Color(const pugi::xml_node& node, const char* pszName, long& cr)
    {
        if (pugi::xml_attribute a = node.attribute(pszName)) cr = ParseSkinColor(a.value());
    }
    static void Mode(const pugi::xml_node& node, const char* pszName, int& nMode)
    {
        if (pugi::xml_attribute a = node.attribute(pszName)) nMode = ParseSkinMode(a.value());
    }

    CString m_strFolder;
    SkinSettings& m_s;
};

pugi::xml_node FindSkinElement(const pugi::xml_node& node)
{
    // The search goes depth first in document order, so a skin element nested in an earlier
    // sibling is found before a later one at this level.
    for (pugi::xml_node child : node.children())
    {
        if (child.type() != pugi::node_element) continue;
        if (std::strcmp(child.name(), "skin") == 0) return child;
        if (pugi::xml_node found = FindSkinElement(child)) return found;
    }
    return pugi::xml_node();
}
} // namespace

// A fresh object is assigned, so the defaults stand only in the member initialisers and a new
// field is reset without a change here.
void SkinSettings::Reset()
{
    *this = SkinSettings();
}

bool SkinSettings::IsTabStripSkinned() const
{
    // A fill mode or tab values alone do not count as a skinned strip.
    return crTabBarBack != kNoSkinColor || !strTabBarBackground.IsEmpty();
}

SkinSettings& SkinSettings::Instance()
{
    static SkinSettings settings;
    return settings;
}

long ParseSkinColor(const char* pszText)
{
    std::string s = Trimmed(pszText);
    if (s.size() < 2 || s[0] != '#') return kNoSkinColor;
    // Only the six digits kept are checked, so "#123456zz" still reads as 0x123456. The largest
    // result is 0xFFFFFF, which can't be mistaken for -1. In "#FF8000" the FF is blue, 80 green
    // and 00 red.
    std::string digits = s.substr(1, 6);
    for (char c : digits)
        if (!std::isxdigit((unsigned char)c)) return kNoSkinColor;
    return std::strtol(digits.c_str(), nullptr, 16);
}

int ParseSkinMode(const char* pszText)
{
    // Fill modes 2 and 3 never come out of this parser.
    return pszText && strcasecmp(pszText, "tile") == 0 ? kSkinTile : kSkinStretch;
}

void ParseBorderWidths(const char* pszText, int nWidths[4])
{
    SetSides(pszText, nWidths, [](const std::string& s) { return std::atoi(s.c_str()); });
}

void ParseBorderColors(const char* pszText, long crColors[4])
{
    SetSides(pszText, crColors, [](const std::string& s) { return ParseSkinColor(s.c_str()); });
}

bool IsSafeSkinName(const char* pszName)
{
    if (!pszName || !*pszName) return false;
    // Two dots are refused anywhere in the name, so "a..b" is turned down as well.
    return !std::strchr(pszName, '/') && !std::strstr(pszName, "..");
}

bool ReadSkinFile(const char* pszPath, SkinSettings& settings)
{
    if (!pszPath || !*pszPath) return false;
    std::ifstream file(pszPath, std::ios::binary);
    if (!file) return false;
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (text.empty() || file.bad()) return false;
    pugi::xml_document doc;
    // A document that does not parse is left whole: nothing of it is read.
    if (!doc.load_buffer(text.data(), text.size()) || !doc.first_child()) return false;
    CString folder(pszPath);
    // The slash is kept: "/skin/Blue/Tidewell.xml" gives "/skin/Blue/". A path without a slash
    // gives an empty folder, and the picture names then stay relative.
    int slash = folder.ReverseFind('/');
    folder = slash >= 0 ? folder.Left(slash + 1) : CString();
    // This is the first point at which the settings can change; every false answer comes earlier.
    if (pugi::xml_node skin = FindSkinElement(doc)) CSkinReader(folder, settings).Read(skin);
    return true;
}

CString GetSkinFolder(const char* pszSkin)
{
    return GetHostExeFolder() + "/skin/" + (pszSkin ? pszSkin : "") + "/";
}

bool LoadSkin(const char* pszSkin, const char* pszBaseName, SkinSettings& settings)
{
    // The names are checked before the path is built, because GetSkinFolder puts a name in
    // unchecked.
    if (!IsSafeSkinName(pszSkin) || !IsSafeSkinName(pszBaseName)) return false;
    return ReadSkinFile(GetSkinFolder(pszSkin) + pszBaseName + ".xml", settings);
}
