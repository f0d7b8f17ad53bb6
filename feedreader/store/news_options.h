// CNewsOptions: the reader's view options (automatic marking and expanding,
// fonts and colours of the channel tree and the headline list, pane layout,
// column widths, the newspaper style sheet, the expanded groups), kept as
// name and value rows in tblOptionsV11. The plug-in makes the one instance,
// which registers itself for Instance(); Load reads every key, Save writes
// the keys of the groups asked for. Construction gives every field its
// default without touching the database, and no row is written before the
// first Save. Fonts are stored as one XML element "font" holding the LOGFONT
// fields (Escapement and Orientation are not kept).
#pragma once

#include "feedreader/store/critical_object.h"
#include "feedreader/store/singleton_base.h"
#include "platform/base/cstring.h"
#include "platform/base/win_types.h"
#include "platform/gdi/dc/gdi_types.h"

class CNewsDataBase;

class CNewsOptions : public CSingletonBaseT<CNewsOptions>, public CCriticalObject
{
public:
    // Save groups.
    enum
    {
        SaveGeneral = 1,
        SaveStyles = 2,
        SaveLayout = 4,
        SaveExpanded = 8,
        SaveAll = 15
    };
    // The common-controls default colour, stored as -16777216.
    static constexpr COLORREF DefaultColor = 0xFF000000;
    static constexpr int ColumnCount = 10;

    CNewsOptions();
    ~CNewsOptions() override;

    // Takes the database singleton and reads every key in table order, the
    // defaults standing for keys without a row. Without a database nothing is read.
    void Load();
    // Writes the keys of every group whose bit is set, in table order; false
    // when there is no database or a statement failed.
    bool Save(int groups);

    // One value; without a row (or when the query fails) text is the default and false.
    bool GetValue(const char* key, CString& text, const char* def);
    // Inserts the row on first use, else updates it; the value enters as a
    // quoted literal. True when the statement succeeded.
    bool SetValue(const char* key, const char* text);
    bool GetInt(const char* key, long& value, long def);
    // The values an integer option may take (a stored value outside them
    // reads as the default, and the options dialog refuses one); false for a
    // key without a range of its own.
    static bool GetRange(const char* key, long& low, long& high);
    bool SetInt(const char* key, long value);
    // A stored font, else the default font. A text that is not XML or lacks
    // the element "font" gives zeros except for what could be read; one
    // with a value out of its range (IsFontTextInRange) gives the default.
    void GetFont(const char* key, LOGFONT& lf, bool bold, long height);
    // Whether each value of a stored font lies in its range: a height or
    // width of at most 1600 either way, a weight of 0 to 1000, the italic,
    // underline and strike-out flags 0 or 1, the other fields a byte.
    static bool IsFontTextInRange(const char* text);
    bool SetFont(const char* key, const LOGFONT& lf);
    // The system's menu font; bold makes the weight 700, a height other than
    // 0 replaces lfHeight.
    static void GetDefaultFont(LOGFONT& lf, bool bold, long height);

    // The font element's text and its reading (the stored form of a font).
    static CString FontToText(const LOGFONT& lf);
    static LOGFONT FontFromText(const char* text);

    // Group 1.
    bool m_bAutoMarkNews = true;
    bool m_bAutoMarkFolder = false;
    bool m_bAutoMarkChannel = false;
    bool m_bAutoMarkGroup = false;
    int m_nAutoMarkTimer = 3;
    bool m_bAutoExpandGroup = true;
    int m_nAutoExpandTimer = 1;
    // Group 2.
    LOGFONT m_lfChannelRead{};
    LOGFONT m_lfChannelUnread{};
    LOGFONT m_lfNewsTitleRead{};
    LOGFONT m_lfNewsTitleUnread{};
    LOGFONT m_lfNewsPreview{};
    LOGFONT m_lfNewsSection{};
    COLORREF m_clrChannelRead = DefaultColor;
    COLORREF m_clrChannelUnread = DefaultColor;
    COLORREF m_clrNewsTitleRead = DefaultColor;
    COLORREF m_clrNewsTitleUnread = DefaultColor;
    COLORREF m_clrNewsPreview = RGB(123, 164, 224);
    COLORREF m_clrNewsSection = RGB(123, 164, 224);
    int m_nNewsPreviewSize = 256;
    CString m_strNewsPaperStyle;
    // Group 4.
    int m_nVertPos = 150;
    int m_nHoriPos = 150;
    int m_nLayout = 0;
    int m_nReadingPane = 0;
    bool m_bAutoPreview = true;
    bool m_bAutoNavigate = true;
    int m_nColWidth[ColumnCount] = {};
    // Group 8.
    CString m_strExpandedGroups;

private:
    template <class V> void VisitKeys(V& visitor);

    CNewsDataBase* m_pDB = nullptr;
};
