/*
 * Holds the reader's options in memory and moves them to and from name and value rows. One list of
 * keys, VisitKeys, drives three passes that differ in their visitor: the constructor sets
 * defaults, Load reads rows and Save writes them. Load also fetches the database pointer that Save
 * and the single-value methods depend on; until then reads give the default and writes return
 * false. Load and Save hold the object's lock for their whole pass. Numbers, colours and fonts are
 * checked on the way in, and fonts travel as a small XML text.
 */
#include "feedreader/store/news_options.h"

#include "feedreader/store/data_folder.h"
#include "feedreader/store/news_database.h"
#include "feedreader/store/sql_column_list.h"
#include "feedreader/store/store_text.h"
#include "platform/gdi/dc/display.h"

#include <pugixml.hpp>

#include <cstdint>
#include <cstring>

namespace
{
// Gives every field its default.
struct DefaultsVisitor
{
    // The key and the save group do not matter here, but VisitKeys calls all three visitors alike,
    // so their methods must keep the same parameters.
    void Flag(const char*, int, bool& field, bool def) { field = def; }
    void Int(const char*, int, int& field, int def) { field = def; }
    void Color(const char*, int, COLORREF& field, COLORREF def) { field = def; }
    void Font(const char*, int, LOGFONT& field, bool bold, long height)
    {
        CNewsOptions::GetDefaultFont(field, bold, height);
    }
    void Text(const char*, int, CString& field, const CString& def) { field = def; }
};

// The values an integer option may take; a stored value outside them (a
// negative timer, a width no screen has) reads as the default.
struct IntRange
{
    const char* key;
    long low;
    long high;
};
// Both ends are allowed values. The column widths are missing here because GetRange recognises
// them by the start of their name.
const IntRange IntRanges[] = {
    {"AutoMarkTimer", 0, 3600}, {"AutoExpandTimer", 0, 60}, {"NewsPreviewSize", 0, 65536},
    {"VertPos", 0, 16384},      {"HoriPos", 0, 16384},      {"Layout", 0, 1},
    {"ReadingPane", 0, 1},
};
const long MaxColumnWidth = 16384;

bool InRange(const char* key, long value)
{
    // A key without a range accepts any value. For AutoMarkTimer 3600 is kept, while 3601 makes
    // LoadVisitor fall back to 3.
    long low = 0, high = 0;
    return !CNewsOptions::GetRange(key, low, high) || (value >= low && value <= high);
}

// A colour is a plain RGB value or the "automatic" default.
bool IsColor(long value)
{
    // Colours are stored as signed decimals, so the value goes back through 32 bits first:
    // -16777216 becomes 0xFF000000, the default colour. RGB(123, 164, 224) is 0x00E0A47B, whose
    // top byte is 0, and passes; 0x01000000 does not.
    const uint32_t bits = (uint32_t)(int32_t)value;
    return (bits & 0xFF000000u) == 0 || bits == (uint32_t)CNewsOptions::DefaultColor;
}

// Reads every key, the default standing for a missing row or a value out of
// its range.
struct LoadVisitor
{
    CNewsOptions& o;
    void Flag(const char* key, int, bool& field, bool def)
    {
        long v = 0;
        // GetInt fills in the default itself when there is no row, so its result can be ignored.
        // Any number other than 0 reads as true.
        o.GetInt(key, v, def ? 1 : 0);
        field = v != 0;
    }
    void Int(const char* key, int, int& field, int def)
    {
        long v = 0;
        o.GetInt(key, v, def);
        // Each integer key that VisitKeys lists has a range, so the cast to int cannot cut a value
        // that passed the test.
        field = InRange(key, v) ? (int)v : def;
    }
    void Color(const char* key, int, COLORREF& field, COLORREF def)
    {
        long v = 0;
        // The default takes the same signed form as a stored value, so one test and one cast serve
        // both.
        o.GetInt(key, v, (long)(int32_t)def);
        field = IsColor(v) ? (COLORREF)(int32_t)v : def;
    }
    void Font(const char* key, int, LOGFONT& field, bool bold, long height)
    {
        o.GetFont(key, field, bold, height);
    }
    void Text(const char* key, int, CString& field, const CString& def)
    {
        o.GetValue(key, field, def);
    }
};

// Writes the keys of the groups asked for.
struct SaveVisitor
{
    CNewsOptions& o;
    int groups;
    bool ok = true;
    bool Wanted(int group) const { return (groups & group) != 0; }
    void Flag(const char* key, int group, bool& field, bool)
    {
        // The write stands before "&& ok" so that it still runs after an earlier failure. One
        // failed key does not keep the rest from being saved, yet ok stays false.
        if (Wanted(group)) ok = o.SetInt(key, field ? 1 : 0) && ok;
    }
    void Int(const char* key, int group, int& field, int)
    {
        if (Wanted(group)) ok = o.SetInt(key, field) && ok;
    }
    void Color(const char* key, int group, COLORREF& field, COLORREF)
    {
        if (Wanted(group)) ok = o.SetInt(key, (long)(int32_t)field) && ok;
    }
    void Font(const char* key, int group, LOGFONT& field, bool, long)
    {
        if (Wanted(group)) ok = o.SetFont(key, field) && ok;
    }
    void Text(const char* key, int group, CString& field, const CString&)
    {
        if (Wanted(group)) ok = o.SetValue(key, field) && ok;
    }
};

// The index is the column's index in m_nColWidth, and the names must begin with "ColWidth" for
// GetRange to know them. Raising ColumnCount needs more names here, as the entries left over would
// be null pointers.
const char* const ColumnKeys[CNewsOptions::ColumnCount] = {
    "ColWidth0", "ColWidth1", "ColWidth2", "ColWidth3", "ColWidth4",
    "ColWidth5", "ColWidth6", "ColWidth7", "ColWidth8", "ColWidth9"};
} // namespace

// The keys in the order Load reads them, with their save group and default.
template <class V> void CNewsOptions::VisitKeys(V& v)
{
    // A new option needs its line here to be loaded and saved. The constructor's pass runs after
    // the member initialisers in the class, so where the two differ the default given here wins.
    const COLORREF preview = RGB(123, 164, 224);
    v.Flag("AutoMarkNews", SaveGeneral, m_bAutoMarkNews, true);
    v.Flag("AutoMarkFolder", SaveGeneral, m_bAutoMarkFolder, false);
    v.Flag("AutoMarkChannel", SaveGeneral, m_bAutoMarkChannel, false);
    v.Flag("AutoMarkGroup", SaveGeneral, m_bAutoMarkGroup, false);
    v.Int("AutoMarkTimer", SaveGeneral, m_nAutoMarkTimer, 3);
    v.Flag("AutoExpandGroup", SaveGeneral, m_bAutoExpandGroup, true);
    v.Int("AutoExpandTimer", SaveGeneral, m_nAutoExpandTimer, 1);
    v.Font("FontChannelRead", SaveStyles, m_lfChannelRead, false, 0);
    v.Font("FontChannelUnread", SaveStyles, m_lfChannelUnread, true, 0);
    v.Font("FontNewsTitleRead", SaveStyles, m_lfNewsTitleRead, false, 0);
    v.Font("FontNewsTitleUnread", SaveStyles, m_lfNewsTitleUnread, true, 0);
    v.Font("FontNewsPreview", SaveStyles, m_lfNewsPreview, false, 0);
    // A negative lfHeight asks for a character height instead of a cell height; the 0 of the other
    // fonts keeps the menu font's own height.
    v.Font("FontNewsSection", SaveStyles, m_lfNewsSection, true, -12);
    v.Color("ColorChannelRead", SaveStyles, m_clrChannelRead, DefaultColor);
    v.Color("ColorChannelUnread", SaveStyles, m_clrChannelUnread, DefaultColor);
    v.Color("ColorNewsTitleRead", SaveStyles, m_clrNewsTitleRead, DefaultColor);
    v.Color("ColorNewsTitleUnread", SaveStyles, m_clrNewsTitleUnread, DefaultColor);
    v.Color("ColorNewsPreview", SaveStyles, m_clrNewsPreview, preview);
    v.Color("ColorNewsSection", SaveStyles, m_clrNewsSection, preview);
    v.Int("NewsPreviewSize", SaveStyles, m_nNewsPreviewSize, 256);
    // The path is worked out on every pass, also when saving, where the visitor ignores it.
    v.Text("NewsPaperStyle", SaveStyles, m_strNewsPaperStyle, LanguageFilePath("newspaper.xsl"));
    v.Int("VertPos", SaveLayout, m_nVertPos, 150);
    v.Int("HoriPos", SaveLayout, m_nHoriPos, 150);
    v.Int("Layout", SaveLayout, m_nLayout, 0);
    v.Int("ReadingPane", SaveLayout, m_nReadingPane, 0);
    v.Flag("AutoPreview", SaveLayout, m_bAutoPreview, true);
    v.Flag("AutoNavigate", SaveLayout, m_bAutoNavigate, true);
    for (int i = 0; i < ColumnCount; i++)
        v.Int(ColumnKeys[i], SaveLayout, m_nColWidth[i], 0);
    v.Text("ExpandedGroups", SaveExpanded, m_strExpandedGroups, CString());
}

CNewsOptions::CNewsOptions()
{
    DefaultsVisitor v;
    VisitKeys(v);
}

CNewsOptions::~CNewsOptions()
{
    // Done here because the members are still whole at this point; the base class destructors run
    // after they are gone.
    UnregisterInstance();
}

void CNewsOptions::Load()
{
    CGuard guard(*this);
    // Fetched anew on each Load. If there is no database the pointer becomes null, the fields keep
    // their values and a later Save returns false.
    m_pDB = CNewsDataBase::Instance();
    if (!m_pDB) return;
    LoadVisitor v{*this};
    VisitKeys(v);
}

bool CNewsOptions::Save(int groups)
{
    CGuard guard(*this);
    if (!m_pDB) return false;
    SaveVisitor v{*this, groups};
    VisitKeys(v);
    // Also true when no group was asked for, as nothing could fail.
    return v.ok;
}

// A failed query and a missing row look the same to the caller. GetInt and GetFont pass a null
// default and do not use the text when the result is false.
bool CNewsOptions::GetValue(const char* key, CString& text, const char* def)
{
    CSqliteRS rs;
    if (!m_pDB || !m_pDB->QueryFormat(rs, "SELECT Value FROM tblOptionsV11 WHERE Name='%q'", key) ||
        rs.IsEOF())
    {
        text = def;
        return false;
    }
    text = rs.GetText("Value");
    return true;
}

bool CNewsOptions::SetValue(const char* key, const char* text)
{
    if (!m_pDB) return false;
    CSqliteRS rs;
    // SqlQuote supplies the quotes around the value, which is why the statements below take it
    // with %s and the key with '%q'. A null text is stored as an empty one.
    CString value = SqlQuote(text ? text : "");
    if (!m_pDB->QueryFormat(rs, "SELECT OptionID FROM tblOptionsV11 WHERE Name='%q'", key) ||
        rs.IsEOF())
        return m_pDB->ExecFormat("INSERT INTO tblOptionsV11 (Name,Value) VALUES ('%q',%s)", key,
                                 value);
    return m_pDB->ExecFormat("UPDATE tblOptionsV11 SET Value=%s WHERE Name='%q'", value, key);
}

bool CNewsOptions::GetRange(const char* key, long& low, long& high)
{
    // On false low and high are left untouched, so the result has to be looked at first, as
    // InRange does.
    if (!key) return false;
    for (const IntRange& r : IntRanges)
        if (strcmp(r.key, key) == 0)
        {
            low = r.low;
            high = r.high;
            return true;
        }
    if (strncmp(key, "ColWidth", 8) != 0) return false;
    low = 0;
    high = MaxColumnWidth;
    return true;
}

bool CNewsOptions::GetInt(const char* key, long& value, long def)
{
    CString text;
    if (!GetValue(key, text, nullptr))
    {
        value = def;
        return false;
    }
    // No range is applied here; LoadVisitor does that, and a direct caller must do it too.
    value = AtolOrZero(text);
    return true;
}

bool CNewsOptions::SetInt(const char* key, long value)
{
    CString text;
    text.Format("%ld", value);
    return SetValue(key, text);
}

void CNewsOptions::GetFont(const char* key, LOGFONT& lf, bool bold, long height)
{
    CString text;
    // The range test comes before the conversion, because FontFromText masks its byte fields: a
    // Charset of 256 would silently turn into 0.
    if (GetValue(key, text, nullptr) && IsFontTextInRange(text))
        lf = FontFromText(text);
    else
        GetDefaultFont(lf, bold, height);
}

bool CNewsOptions::IsFontTextInRange(const char* text)
{
    pugi::xml_document doc;
    // A text that does not parse is read as far as it goes (zeros).
    if (!text || !doc.load_string(text, pugi::parse_default)) return true;
    // If the element is missing, pugixml returns an empty node whose attributes are empty as well.
    // All are then skipped below and the text passes.
    pugi::xml_node font = doc.child("font");
    // The ranges of the fields: heights and widths of a few hundred
    // points, the weights from FW_DONTCARE to FW_HEAVY, flags 0 or 1, the
    // other byte fields a byte.
    const struct
    {
        const char* name;
        long long low;
        long long high;
    } ranges[] = {
        {"Height", -1600, 1600}, {"Width", -1600, 1600},     {"Weight", 0, 1000},
        {"Italic", 0, 1},        {"Underline", 0, 1},        {"Strikeout", 0, 1},
        {"Charset", 0, 255},     {"OutPrecision", 0, 255},   {"ClipPrecision", 0, 255},
        {"Quality", 0, 255},     {"PitchAndFamily", 0, 255},
    };
    for (const auto& r : ranges)
    {
        pugi::xml_attribute value = font.attribute(r.name);
        // A missing attribute is accepted; FontFromText reads it as 0.
        if (!value) continue;
        const long long v = value.as_llong();
        if (v < r.low || v > r.high) return false;
    }
    return true;
}

bool CNewsOptions::SetFont(const char* key, const LOGFONT& lf)
{
    return SetValue(key, FontToText(lf));
}

void CNewsOptions::GetDefaultFont(LOGFONT& lf, bool bold, long height)
{
    lf = GetMenuFont();
    // Without bold the weight stays that of the menu font, which need not be the normal one.
    if (bold) lf.lfWeight = FW_BOLD;
    if (height != 0) lf.lfHeight = height;
}

CString CNewsOptions::FontToText(const LOGFONT& lf)
{
    // One byte longer than lfFaceName and zeroed, so the copy is terminated even if the name fills
    // the whole field.
    char face[LF_FACESIZE + 1] = {};
    memcpy(face, lf.lfFaceName, LF_FACESIZE);
    pugi::xml_document doc;
    pugi::xml_node font = doc.append_child("font");
    // FontFromText and IsFontTextInRange look the attributes up by these names, so a name changed
    // here must change there too, and fonts already stored would lose that field.
    font.append_attribute("FaceName") = face;
    font.append_attribute("Height") = (long long)lf.lfHeight;
    font.append_attribute("Width") = (long long)lf.lfWidth;
    font.append_attribute("Weight") = (long long)lf.lfWeight;
    font.append_attribute("Italic") = (unsigned)lf.lfItalic;
    font.append_attribute("Underline") = (unsigned)lf.lfUnderline;
    font.append_attribute("Strikeout") = (unsigned)lf.lfStrikeOut;
    font.append_attribute("Charset") = (unsigned)lf.lfCharSet;
    font.append_attribute("OutPrecision") = (unsigned)lf.lfOutPrecision;
    font.append_attribute("ClipPrecision") = (unsigned)lf.lfClipPrecision;
    font.append_attribute("Quality") = (unsigned)lf.lfQuality;
    font.append_attribute("PitchAndFamily") = (unsigned)lf.lfPitchAndFamily;
    struct Writer : pugi::xml_writer
    {
        std::string out;
        void write(const void* data, size_t size) override
        {
            out.append(static_cast<const char*>(data), size);
        }
    } writer;
    // Without line breaks and declaration the result is one compact element, fit for a single
    // option value.
    doc.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return CString(writer.out.c_str());
}

LOGFONT CNewsOptions::FontFromText(const char* text)
{
    // Starts zeroed, so any early return and any missing attribute leave zeros.
    LOGFONT lf{};
    pugi::xml_document doc;
    if (!text || !doc.load_string(text, pugi::parse_default)) return lf;
    pugi::xml_node font = doc.child("font");
    if (!font) return lf;
    auto byteOf = [&](const char* name) { return (BYTE)(font.attribute(name).as_uint() & 0xFF); };
    lf.lfHeight = font.attribute("Height").as_int();
    lf.lfWidth = font.attribute("Width").as_int();
    lf.lfWeight = font.attribute("Weight").as_int();
    lf.lfItalic = byteOf("Italic");
    lf.lfUnderline = byteOf("Underline");
    lf.lfStrikeOut = byteOf("Strikeout");
    lf.lfCharSet = byteOf("Charset");
    lf.lfOutPrecision = byteOf("OutPrecision");
    lf.lfClipPrecision = byteOf("ClipPrecision");
    lf.lfQuality = byteOf("Quality");
    lf.lfPitchAndFamily = byteOf("PitchAndFamily");
    // At most 31 bytes, never splitting a UTF-8 character.
    const char* face = font.attribute("FaceName").as_string();
    size_t n = strnlen(face, LF_FACESIZE);
    if (n > LF_FACESIZE - 1)
    {
        n = LF_FACESIZE - 1;
        // Steps back from the middle of a character to its first byte. With 30 ASCII letters and a
        // two-byte letter n is 32, then 31; byte 31 is a continuation byte, so n becomes 30, and
        // byte 30 starts the letter and ends the loop. The 30 letters are copied without half a
        // character.
        while (n > 0 && ((unsigned char)face[n] & 0xC0) == 0x80)
            n--;
    }
    memcpy(lf.lfFaceName, face, n);
    lf.lfFaceName[n] = 0;
    return lf;
}
