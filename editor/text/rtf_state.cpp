// The reader and renderer state of a formatted text (CRtfState): following
// destinations, collecting the tables, applying format words, realising the
// format on a device context; and scanning a text for its format at offsets
// and character positions.
#include "editor/text/rich_text.h"

#include "editor/text/font_entry.h"
#include "editor/text/rtf_detail.h"
#include "platform/gdi/dc/dc.h"
#include "platform/gdi/dc/gdi_objects.h"

#include <algorithm>
#include <cstring>
#include <memory>

using rtf_detail::CopyFace;

// ---------------------------------------------------------------------------
// CRtfState

CRtfState::CRtfState() = default;

// Putting the device context's old font back is the work of End, not of the destructor, so a state
// with a selected font needs End first.
CRtfState::~CRtfState() = default;

// Prepares the state for reading a text from its beginning: tables empty, destination the body,
// format taken from base. The device context, the fonts and the window and viewport extents are
// left as they are.
void CRtfState::Start(const CTextFormat* base)
{
    m_nColorCount = 0;
    m_nFontCount = 0;
    m_nDepth = 0;
    m_nDest = RTF_DEST_BODY;
    m_bColorLock = 0;
    m_nSubRealized = m_nSuperRealized = 0;
    m_nBoldCur = m_nItalicCur = m_nUnderlineCur = 0;
    m_nSubCur = m_nSuperCur = 0;
    m_nSizeCur = 0;
    m_szFaceCur[0] = 0;
    m_nEntryLen = 0;
    m_szEntryName[0] = 0;
    m_nRed = m_nGreen = m_nBlue = 0;
    InitDefaultLogFont(&m_lfBase);
    // 0x44 joins the values ProcessToken sets for \ql (4) and \vertalt (0x40), so the default is
    // left and top.
    m_wAlignCur = 0x44;
    // The order matters: the current color takes over the last realised one before that is
    // cleared. With a base both are replaced below.
    m_crColorCur = m_crRealized;
    m_crRealized = kRtfNoColor;
    if (base)
    {
        m_nSubRealized = m_nSubCur = base->m_bSubscript ? 1 : 0;
        m_nSuperRealized = m_nSuperCur = base->m_bSuperscript ? 1 : 0;
        m_wAlignCur = base->m_wAlign;
        m_crRealized = m_crColorCur = base->m_crColor;
        m_bColorLock = base->m_bColorLock;
        // A height of 0 marks a base without a font; the default log font then stays, with size 0
        // and an empty face as current values.
        if (base->m_lf.lfHeight != 0)
        {
            m_lfBase = base->m_lf;
            m_lfBase.lfFaceName[kRtfFaceSize - 1] = 0;
            // Weights below FW_BOLD count as not bold, so a weight of 600 is read as plain.
            m_nBoldCur = base->m_lf.lfWeight >= FW_BOLD ? 1 : 0;
            m_nItalicCur = base->m_lf.lfItalic ? 1 : 0;
            m_nUnderlineCur = base->m_lf.lfUnderline ? 1 : 0;
            m_nSizeCur = std::abs((int)base->m_lf.lfHeight);
            CopyFace(m_szFaceCur, base->m_lf.lfFaceName);
        }
    }
    // Options are cleared on every start, so a caller that wants kRtfOptNoTables has to set it
    // after this call.
    m_nOptions = 0;
    // Committing makes the previous values equal to the base format, the point from which changes
    // are measured.
    CommitFormat();
}

// Clears the marks alone; the current and previous values stay different if they were.
void CRtfState::ClearChangeFlags()
{
    m_bBoldChanged = m_bItalicChanged = m_bUnderlineChanged = 0;
    m_bColorChanged = m_bFaceChanged = m_bSizeChanged = 0;
    m_bSubChanged = m_bSuperChanged = m_bAlignChanged = 0;
}

// Makes the current format the new reference. Callers use it to fix the point that later changes
// are compared with.
void CRtfState::CommitFormat()
{
    m_nBoldPrev = m_nBoldCur;
    m_nItalicPrev = m_nItalicCur;
    m_nUnderlinePrev = m_nUnderlineCur;
    m_crColorPrev = m_crColorCur;
    std::memcpy(m_szFacePrev, m_szFaceCur, kRtfFaceSize);
    m_nSizePrev = m_nSizeCur;
    m_nSubPrev = m_nSubCur;
    m_nSuperPrev = m_nSuperCur;
    m_wAlignPrev = m_wAlignCur;
    ClearChangeFlags();
}

// The flags tell that a value was set since they were last cleared, even if it has come back: from
// plain text, \b1 and then \b0 leaves the bold flag set while HasFormatChanged answers false.
bool CRtfState::HasPendingChanges() const
{
    return m_bBoldChanged || m_bItalicChanged || m_bUnderlineChanged || m_bColorChanged ||
           m_bFaceChanged || m_bSizeChanged || m_bSubChanged || m_bSuperChanged || m_bAlignChanged;
}

// Compares the values themselves and ignores the flags, so it also holds after ApplyToLogFont has
// cleared them.
bool CRtfState::HasFormatChanged() const
{
    return m_nBoldPrev != m_nBoldCur || m_nItalicPrev != m_nItalicCur ||
           m_nUnderlinePrev != m_nUnderlineCur || m_crColorPrev != m_crColorCur ||
           std::strcmp(m_szFacePrev, m_szFaceCur) != 0 || m_nSizePrev != m_nSizeCur ||
           m_nSubPrev != m_nSubCur || m_nSuperPrev != m_nSuperCur || m_wAlignPrev != m_wAlignCur;
}

// Takes over the previous values and the color lock; the current values, flags and tables of this
// state stay. A format to be copied must therefore have been committed or swapped into the
// previous values.
void CRtfState::CopyFormat(const CRtfState& o)
{
    m_nBoldPrev = o.m_nBoldPrev;
    m_nItalicPrev = o.m_nItalicPrev;
    m_nUnderlinePrev = o.m_nUnderlinePrev;
    m_crColorPrev = o.m_crColorPrev;
    std::memcpy(m_szFacePrev, o.m_szFacePrev, kRtfFaceSize);
    m_nSizePrev = o.m_nSizePrev;
    m_nSubPrev = o.m_nSubPrev;
    m_nSuperPrev = o.m_nSuperPrev;
    m_wAlignPrev = o.m_wAlignPrev;
    m_bColorLock = o.m_bColorLock;
}

// Copies all that reading a text depends on, so that reading can go on from the same point in this
// state. The device context and the font objects are left out, because the font belongs to the
// state that made it. A new reading field needs its line here.
void CRtfState::CopyReading(const CRtfState& o)
{
    m_bColorLock = o.m_bColorLock;
    m_nOptions = o.m_nOptions;
    m_nBoldPrev = o.m_nBoldPrev, m_nBoldCur = o.m_nBoldCur, m_bBoldChanged = o.m_bBoldChanged;
    m_nItalicPrev = o.m_nItalicPrev, m_nItalicCur = o.m_nItalicCur;
    m_bItalicChanged = o.m_bItalicChanged;
    m_nUnderlinePrev = o.m_nUnderlinePrev, m_nUnderlineCur = o.m_nUnderlineCur;
    m_bUnderlineChanged = o.m_bUnderlineChanged;
    m_crColorPrev = o.m_crColorPrev, m_crColorCur = o.m_crColorCur;
    m_bColorChanged = o.m_bColorChanged;
    std::memcpy(m_szFacePrev, o.m_szFacePrev, kRtfFaceSize);
    std::memcpy(m_szFaceCur, o.m_szFaceCur, kRtfFaceSize);
    m_bFaceChanged = o.m_bFaceChanged;
    m_nSizePrev = o.m_nSizePrev, m_nSizeCur = o.m_nSizeCur, m_bSizeChanged = o.m_bSizeChanged;
    m_nSubPrev = o.m_nSubPrev, m_nSubCur = o.m_nSubCur, m_bSubChanged = o.m_bSubChanged;
    m_nSuperPrev = o.m_nSuperPrev, m_nSuperCur = o.m_nSuperCur;
    m_bSuperChanged = o.m_bSuperChanged;
    m_wAlignPrev = o.m_wAlignPrev, m_wAlignCur = o.m_wAlignCur;
    m_bAlignChanged = o.m_bAlignChanged;
    m_sizeWindowExt = o.m_sizeWindowExt;
    m_sizeViewportExt = o.m_sizeViewportExt;
    std::memcpy(m_aDestStack, o.m_aDestStack, sizeof m_aDestStack);
    m_nDepth = o.m_nDepth;
    m_nDest = o.m_nDest;
    m_nColorCount = o.m_nColorCount;
    std::memcpy(m_aColors, o.m_aColors, sizeof m_aColors);
    m_nFontCount = o.m_nFontCount;
    std::memcpy(m_aFontNames, o.m_aFontNames, sizeof m_aFontNames);
    std::memcpy(m_szEntryName, o.m_szEntryName, sizeof m_szEntryName);
    m_nEntryLen = o.m_nEntryLen;
    m_nRed = o.m_nRed, m_nGreen = o.m_nGreen, m_nBlue = o.m_nBlue;
    m_crRealized = o.m_crRealized;
    m_nSubRealized = o.m_nSubRealized;
    m_nSuperRealized = o.m_nSuperRealized;
    m_lfBase = o.m_lfBase;
}

// Exchanges the two sets of values and leaves the change flags alone, so after a swap the flags no
// longer say which set is newer. A second swap restores the first order.
void CRtfState::SwapCurPrevFormat()
{
    std::swap(m_nBoldPrev, m_nBoldCur);
    std::swap(m_nItalicPrev, m_nItalicCur);
    std::swap(m_nUnderlinePrev, m_nUnderlineCur);
    std::swap(m_crColorPrev, m_crColorCur);
    std::swap(m_szFacePrev, m_szFaceCur);
    std::swap(m_nSizePrev, m_nSizeCur);
    std::swap(m_nSubPrev, m_nSubCur);
    std::swap(m_nSuperPrev, m_nSuperCur);
    std::swap(m_wAlignPrev, m_wAlignCur);
}

// Compares the previous values of both states; a state fresh from a scan needs SwapCurPrevFormat
// first if its end format is meant.
bool CRtfState::IsSameFormat(const CRtfState& o) const
{
    return m_nSubPrev == o.m_nSubPrev && m_nSuperPrev == o.m_nSuperPrev &&
           m_nBoldPrev == o.m_nBoldPrev && m_nItalicPrev == o.m_nItalicPrev &&
           m_nUnderlinePrev == o.m_nUnderlinePrev && m_crColorPrev == o.m_crColorPrev &&
           m_nSizePrev == o.m_nSizePrev && m_wAlignPrev == o.m_wAlignPrev &&
           std::strcmp(m_szFacePrev, o.m_szFacePrev) == 0;
}

// Each argument has a value that means "leave alone": -1 for the flags, kRtfNoColor, size 0, a
// null face and alignment 0. The previous values are written, as CopyFormat and IsSameFormat read
// them.
void CRtfState::SetFormatFields(int bold, int italic, int underline, int subscript, int superscript,
                                COLORREF color, int size, const char* face, int alignment)
{
    if (bold != -1) m_nBoldPrev = bold ? 1 : 0;
    if (italic != -1) m_nItalicPrev = italic ? 1 : 0;
    if (underline != -1) m_nUnderlinePrev = underline ? 1 : 0;
    // The scripts go to the realised values and, so that a state used as a
    // format request carries them, to the committed values too.
    if (subscript != -1) m_nSubRealized = m_nSubPrev = subscript ? 1 : 0;
    if (superscript != -1) m_nSuperRealized = m_nSuperPrev = superscript ? 1 : 0;
    if (color != kRtfNoColor) m_crColorPrev = color;
    if (size != 0) m_nSizePrev = size;
    if (face) CopyFace(m_szFacePrev, face);
    // The alignment replaces the whole word, so it must hold both the horizontal and the vertical
    // part.
    if (alignment != 0) m_wAlignPrev = (WORD)alignment;
}

// Answers the index of the color, reusing an equal entry, or -1 when the table is full and the
// color is not in it.
int CRtfState::AddColor(COLORREF color)
{
    for (int i = 0; i < m_nColorCount; ++i)
        if (m_aColors[i] == color) return i;
    if (m_nColorCount >= kRtfMaxTableEntries) return -1;
    m_aColors[m_nColorCount] = color;
    return m_nColorCount++;
}

int CRtfState::AddFontName(const char* name)
{
    char face[kRtfFaceSize];
    // The name is cut before the comparison because the stored names are cut too; otherwise a
    // longer name would never match its own entry and would be added again. The comparison heeds
    // upper and lower case.
    CopyFace(face, name);
    for (int i = 0; i < m_nFontCount; ++i)
        if (std::strcmp(m_aFontNames[i], face) == 0) return i;
    if (m_nFontCount >= kRtfMaxTableEntries) return -1;
    std::memcpy(m_aFontNames[m_nFontCount], face, kRtfFaceSize);
    return m_nFontCount++;
}

void CRtfState::RemoveColorAt(int index)
{
    if (index < 0 || index >= m_nColorCount) return;
    // The later entries move down by one, so color words in a text with a higher number must be
    // lowered by one to keep their color.
    for (int i = index; i + 1 < m_nColorCount; ++i)
        m_aColors[i] = m_aColors[i + 1];
    --m_nColorCount;
}

void CRtfState::RemoveFontAt(int index)
{
    // An index outside the table is ignored. As with the colors, the entries behind the removed
    // one change their numbers.
    if (index < 0 || index >= m_nFontCount) return;
    for (int i = index; i + 1 < m_nFontCount; ++i)
        std::memcpy(m_aFontNames[i], m_aFontNames[i + 1], kRtfFaceSize);
    --m_nFontCount;
}

// Works in two stages: the token first moves the destination, then acts on the one now in force,
// which may be a color entry, a font entry or the format. pending tells whether any change is
// uncommitted, redundant whether this word set what was already set.
void CRtfState::ProcessToken(int kind, char ch, int param, int& pending, int* redundant)
{
    pending = 0;
    if (redundant) *redundant = 0;

    // Destinations.
    switch (kind)
    {
    case RTF_FONT:
        // In "{\fonttbl{\f0 Arial;}}" the inner brace opens a plain group, and \f0 as a word in it
        // makes it a font entry. In the body the same word selects a font.
        if (m_nDest == RTF_DEST_GROUP) m_nDest = RTF_DEST_FONTENTRY;
        break;
    case RTF_COLORTBL:
        m_nDest = RTF_DEST_COLORTBL;
        break;
    case RTF_FONTTBL:
        m_nDest = RTF_DEST_FONTTBL;
        break;
    case RTF_GROUP_OPEN:
        if (m_nDepth < kRtfMaxGroupDepth)
        {
            // The enclosing destination is saved so that the closing brace can return to it: from
            // a font entry to the font table, and from there to the body.
            m_aDestStack[m_nDepth++] = m_nDest;
            m_nDest = RTF_DEST_GROUP;
        }
        break;
    case RTF_GROUP_CLOSE:
        // A closing brace without an open group changes nothing.
        if (m_nDepth > 0) m_nDest = m_aDestStack[--m_nDepth];
        break;
    default:
        break;
    }

    if (m_nDest == RTF_DEST_COLORTBL)
    {
        if (kind == RTF_RED)
            m_nRed = param;
        else if (kind == RTF_GREEN)
            m_nGreen = param;
        else if (kind == RTF_BLUE)
        {
            m_nBlue = param;
            // The blue word completes an entry, so red and green must come before it; one that is
            // missing keeps the value of the entry before. The mask keeps the low byte, so 256
            // becomes 0. With kRtfOptNoTables the tables already in the state stay untouched.
            if (!(m_nOptions & kRtfOptNoTables) && m_nColorCount < kRtfMaxTableEntries)
                m_aColors[m_nColorCount++] = RGB(m_nRed & 0xFF, m_nGreen & 0xFF, m_nBlue & 0xFF);
        }
        return;
    }
    if (m_nDest == RTF_DEST_FONTENTRY)
    {
        if (kind == RTF_FONT)
        {
            m_nEntryLen = 0;
            m_szEntryName[0] = 0;
        }
        else if (kind == RTF_CHAR)
        {
            // The semicolon ends the name. Once the table is full, further names are read but not
            // stored.
            if (ch == ';' && !(m_nOptions & kRtfOptNoTables))
            {
                if (m_nFontCount < kRtfMaxTableEntries)
                    CopyFace(m_aFontNames[m_nFontCount++], m_szEntryName);
                m_nEntryLen = 0;
                m_szEntryName[0] = 0;
            }
            else if (m_nEntryLen < kRtfFaceSize - 1)
            {
                // A longer face is cut at 31 characters.
                m_szEntryName[m_nEntryLen++] = ch;
                m_szEntryName[m_nEntryLen] = 0;
            }
        }
        return;
    }
    // Tokens in other groups have no effect on the format, and pending stays 0 for them.
    if (m_nDest != RTF_DEST_BODY) return;

    int red = 0;
    // A value equal to the current one marks the word as redundant and sets no flag.
    auto setFlag = [&red](int& cur, int& changed, int value)
    {
        if (cur == value)
            red = 1;
        else
        {
            cur = value;
            changed = 1;
        }
    };
    switch (kind)
    {
    case RTF_BOLD:
        setFlag(m_nBoldCur, m_bBoldChanged, param ? 1 : 0);
        break;
    case RTF_ITALIC:
        setFlag(m_nItalicCur, m_bItalicChanged, param ? 1 : 0);
        break;
    case RTF_UNDERLINE:
        setFlag(m_nUnderlineCur, m_bUnderlineChanged, param ? 1 : 0);
        break;
    case RTF_FONT:
    {
        // Without a font table the number means nothing; the word is then without effect but is
        // not called redundant.
        if (m_nFontCount == 0) break;
        // A number outside the table falls back to entry 0 instead of reading past the names.
        const int idx = (param < 0 || param >= m_nFontCount) ? 0 : param;
        CopyFace(m_lfBase.lfFaceName, m_aFontNames[idx]);
        if (std::strcmp(m_szFaceCur, m_aFontNames[idx]) == 0)
            red = 1;
        else
        {
            CopyFace(m_szFaceCur, m_aFontNames[idx]);
            m_bFaceChanged = 1;
        }
        break;
    }
    case RTF_FONTSIZE:
        // The word counts half points and the state whole points, so 24 gives 12 and 25 gives 12
        // as well.
        setFlag(m_nSizeCur, m_bSizeChanged, param / 2);
        break;
    case RTF_COLOR:
    {
        // A locked color keeps the base color whatever the text asks for.
        if (m_bColorLock || m_nColorCount == 0) break;
        const int idx = (param < 0 || param >= m_nColorCount) ? 0 : param;
        if (m_crColorCur == m_aColors[idx])
            red = 1;
        else
        {
            m_crColorCur = m_aColors[idx];
            m_bColorChanged = 1;
        }
        break;
    }
    case RTF_SUB:
    case RTF_SUPER:
    case RTF_NOSUPERSUB:
    {
        // Subscript and superscript exclude each other: setting one clears the other, and
        // RTF_NOSUPERSUB clears both. The word is redundant if neither value moves.
        const int sub = kind == RTF_SUB ? 1 : 0;
        const int super = kind == RTF_SUPER ? 1 : 0;
        bool changed = false;
        if (m_nSubCur != sub)
        {
            m_nSubCur = sub;
            m_bSubChanged = 1;
            changed = true;
        }
        if (m_nSuperCur != super)
        {
            m_nSuperCur = super;
            m_bSuperChanged = 1;
            changed = true;
        }
        red = changed ? 0 : 1;
        break;
    }
    case RTF_QL:
    case RTF_QR:
    case RTF_QC:
    case RTF_VERTALT:
    case RTF_VERTALB:
    case RTF_VERTALC:
    {
        // The word replaces its own half of the alignment and keeps the other: from 0x44, \qc
        // gives 0x42 and \vertalb gives 0x14.
        WORD a = m_wAlignCur;
        switch (kind)
        {
        case RTF_QL:
            a = (WORD)((a & ~kRtfAlignHorzMask) | 4);
            break;
        case RTF_QR:
            a = (WORD)((a & ~kRtfAlignHorzMask) | 1);
            break;
        case RTF_QC:
            a = (WORD)((a & ~kRtfAlignHorzMask) | 2);
            break;
        case RTF_VERTALT:
            a = (WORD)((a & ~kRtfAlignVertMask) | 0x40);
            break;
        case RTF_VERTALB:
            a = (WORD)((a & ~kRtfAlignVertMask) | 0x10);
            break;
        default:
            a = (WORD)((a & ~kRtfAlignVertMask) | 0x20);
            break;
        }
        if (a == m_wAlignCur)
            red = 1;
        else
        {
            m_wAlignCur = a;
            m_bAlignChanged = 1;
        }
        break;
    }
    default:
        break;
    }
    // This covers all changes since the flags were last cleared, not just this token's, so a plain
    // character after \b1 still reports them.
    pending = HasPendingChanges() ? 1 : 0;
    if (redundant) *redundant = red;
}

// Carries the flagged values into the log font and the realised values, and answers 1 if one of
// them really differed. The flags it handles are cleared, but nothing is committed; the alignment
// flag stays, as a log font has no place for it.
int CRtfState::ApplyToLogFont(LOGFONT* lf)
{
    if (!lf) return 0;
    int differed = 0;
    auto put = [&differed](auto& field, auto value)
    {
        if (field != value)
        {
            field = value;
            differed = 1;
        }
    };
    if (m_bBoldChanged)
    {
        put(lf->lfWeight, (LONG)(m_nBoldCur ? FW_BOLD : 0));
        m_bBoldChanged = 0;
    }
    if (m_bItalicChanged)
    {
        put(lf->lfItalic, (BYTE)(m_nItalicCur ? 1 : 0));
        m_bItalicChanged = 0;
    }
    if (m_bUnderlineChanged)
    {
        put(lf->lfUnderline, (BYTE)(m_nUnderlineCur ? 1 : 0));
        m_bUnderlineChanged = 0;
    }
    if (m_bColorChanged)
    {
        put(m_crRealized, m_crColorCur);
        m_bColorChanged = 0;
    }
    // The height depends on size and scripts together, so a change in any of the three computes it
    // anew.
    if (m_bSizeChanged || m_bSubChanged || m_bSuperChanged)
    {
        LONG height = -m_nSizeCur;
        // Scripts are drawn at six tenths of the size, cut to a whole number: size 12 gives 72 /
        // 10, so -7. The negative sign asks for the character height, not the cell height.
        if (m_nSubCur || m_nSuperCur) height = -(m_nSizeCur * 6 / 10);
        put(lf->lfHeight, height);
        put(m_nSubRealized, m_nSubCur);
        put(m_nSuperRealized, m_nSuperCur);
        m_bSizeChanged = m_bSubChanged = m_bSuperChanged = 0;
    }
    if (m_bFaceChanged)
    {
        if (std::strncmp(lf->lfFaceName, m_szFaceCur, kRtfFaceSize) != 0)
        {
            CopyFace(lf->lfFaceName, m_szFaceCur);
            differed = 1;
        }
        m_bFaceChanged = 0;
    }
    return differed;
}

// Stores the device context and the format's font but selects nothing; SelectCurrentFont does
// that. Setting m_bSaveFont makes the first selection keep the font it replaces, which End puts
// back.
void CRtfState::AttachDC(CDC* dc, const CTextFormat* format)
{
    m_bSaveFont = 1;
    if (format)
    {
        m_lfBase = format->m_lf;
        m_lfBase.lfFaceName[kRtfFaceSize - 1] = 0;
    }
    m_pDC = dc;
}

void CRtfState::SelectCurrentFont(int force)
{
    // The changes go into m_lfBase even when no device context is attached, so their flags are
    // used up in that case too.
    const int changed = ApplyToLogFont(&m_lfBase);
    if (!m_pDC || (!changed && !force)) return;
    // The conversion to device units is done on a copy; m_lfBase stays in points, or a second call
    // would convert the height twice.
    m_lfWork = m_lfBase;
    m_lfWork.lfHeight = PointSizeToUnits(m_lfBase.lfHeight);
    // Scales by viewport over window: with extents 200 and 100 a height of -16 becomes -32. An
    // extent of 0 means no scaling.
    if (m_sizeWindowExt.cy != 0 && m_sizeViewportExt.cy != 0)
        m_lfWork.lfHeight = MulDiv(m_lfWork.lfHeight, m_sizeViewportExt.cy, m_sizeWindowExt.cy);
    auto font = std::make_unique<CFont>();
    if (font->CreateFontIndirect(&m_lfWork))
    {
        CFont* old = m_pDC->SelectObject(font.get());
        // Just the first replaced font is kept, because the later ones are this state's own.
        if (m_bSaveFont)
        {
            m_pOldFont = old;
            m_bSaveFont = 0;
        }
        // The new font is already selected when this assignment destroys the previous one, so no
        // font is deleted while in use. If creating the font failed, the old one stays selected.
        m_pFont = std::move(font);
    }
    // Without a realised color the device context keeps the text color it has.
    if (m_crRealized != kRtfNoColor) m_pDC->SetTextColor(m_crRealized);
    // The widths are those of the selected font, so they are loaded after the selection.
    LoadCharWidths(m_pDC, 0, 255, GetCharWidthTable());
    CommitFormat();
}

void CRtfState::End()
{
    // The old font goes back before m_pFont is released, since a font must not be deleted while it
    // is selected. Clearing the fields makes a second call harmless.
    if (m_pDC && !m_bSaveFont && m_pOldFont) m_pDC->SelectObject(m_pOldFont);
    m_pOldFont = nullptr;
    m_bSaveFont = 1;
    m_pFont.reset();
    m_pDC = nullptr;
}

// ---------------------------------------------------------------------------
// Scanning

int ScanRtfFormat(const char* text, int start, int end, const CTextFormat* base, CRtfState* state)
{
    // After a successful scan the previous values hold the format at start and the current ones
    // the format at end. The text is read from offset 0 in any case, because the tables and
    // earlier words decide both.
    if (!text || !state || !base) return 0;
    // A start beyond the end is moved back to it; ScanFormatRange can produce one for an empty
    // range.
    if (start > end) start = end;
    if (start < 0 || end < 0 || end > (int)std::strlen(text)) return 0;
    state->Start(base);
    // Start has already committed the base format, which is the right reference for offset 0.
    bool committed = start == 0;
    int offset = 0;
    char ch;
    int param, len, pending;
    for (;;)
    {
        // The commit happens at the first token boundary at or after start, and before the end
        // test, so that a range with equal ends is committed as well.
        if (!committed && offset >= start)
        {
            state->CommitFormat();
            committed = true;
        }
        if (offset >= end) break;
        const int kind = ReadRtfToken(text + offset, ch, param, len);
        if (kind == RTF_END) break;
        state->ProcessToken(kind, ch, param, pending);
        offset += len;
    }
    // The text ran out before start was reached, so both sets of values become the same.
    if (!committed) state->CommitFormat();
    return 1;
}

// When inclusive, the words next to both ends count; otherwise just those between the first and
// last character do. In "a\b1 b" from 1 to 1, inclusive scans 1 to 5 and finds bold switched on,
// while exclusive finds no change.
int ScanFormatRange(const char* text, int from, int to, const CTextFormat* base, CRtfState* state,
                    int inclusive)
{
    const int start = CharIndexToOffset(text, from, inclusive ? 1 : 0);
    const int end = CharIndexToOffset(text, to, inclusive ? 0 : 1);
    if (start < 0 || end < 0) return 0;
    return ScanRtfFormat(text, start, end, base, state);
}

int GetFormatAtCharPos(const char* text, int pos, const CTextFormat* base, CRtfState* state,
                       int flag)
{
    // With flag 0 the words directly before the position count, giving the format of the character
    // there; any other flag stops before them, giving that of the preceding character.
    if (!ScanFormatRange(text, 0, pos, base, state, flag == 0 ? 1 : 0)) return 0;
    // The swap moves the found format into the previous values, where IsSameFormat and CopyFormat
    // look for it; the current values then hold the format at the start of the text.
    state->SwapCurPrevFormat();
    return 1;
}
