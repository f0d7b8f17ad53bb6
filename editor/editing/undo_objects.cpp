/*
 * Saves figures, connectors, staples and connection-point lists to the undo stream and rebuilds
 * them from it. The stream works as a stack, so each Pop function names its items in the opposite
 * order to its Push partner, and the two have to be changed together. An object's id is pushed
 * last and therefore read first. A figure's record nests the attribute and point-list records
 * inside its own. Connectors and staples come back with ids but null object pointers, so they must
 * be linked to their objects again before those pointers are followed.
 */
#include "editor/editing/undo_objects.h"

#include "editor/model/symbols/conpt_holder.h"
#include "editor/model/connectors/connector.h"
#include "editor/model/objects/figure.h"
#include "editor/model/labels/staple.h"

#include <cstring>
#include <vector>

// PushRecord and PopRecord move these three types as whole blocks, which is valid only for
// trivially copyable types. Giving one of them a member such as a CString stops the build here.
static_assert(std::is_trivially_copyable_v<CConAttribs>);
static_assert(std::is_trivially_copyable_v<CFillEffect>);
static_assert(std::is_trivially_copyable_v<LOGFONT>);

// The figure attributes member by member (the font entry is not plain data).
void PushFigAttribs(CUndoStream& s, const CFigAttribs& a)
{
    // The font is split into its reserved number and its plain LOGFONT, and the reader puts it
    // together again from the two. The picture goes in as its stored reference, not as image data.
    s.PushInt32((int32_t)a.m_crBorderColor)
        .PushInt32((int32_t)a.m_crTextColor)
        .PushInt32(a.m_nBorderWidth)
        .PushInt32(a.m_bShadow)
        .PushInt32(a.m_nSymbol)
        .PushInt32(a.m_nIcon)
        .PushInt32(a.m_font.m_nReserved)
        .PushRecord(a.m_font.m_lf)
        .PushInt32(a.m_wTextFormat)
        .PushInt32((int32_t)a.m_dwBehavior[0])
        .PushInt32((int32_t)a.m_dwBehavior[1])
        .PushInt32(a.m_nPictureType)
        .PushInt32((int32_t)a.m_hPicture)
        .PushInt32(a.m_bBindToStyle)
        .PushInt32(a.m_nPenStyle)
        .PushInt32(a.m_bHideText)
        .PushRecord(a.m_fill);
}

// The items are read into locals and assigned only after the check. A new attribute needs a
// mirrored place in both chains, at the same distance from the fill, or every later item shifts.
void PopFigAttribs(CUndoStream& s, CFigAttribs& a)
{
    int32_t border, text, width, shadow, symbol, icon, reserved, format, w1, w2, picType, picture,
        bind, pen, hide;
    LOGFONT lf;
    CFillEffect fill;
    s.PopRecord(fill)
        .PopInt32(hide)
        .PopInt32(pen)
        .PopInt32(bind)
        .PopInt32(picture)
        .PopInt32(picType)
        .PopInt32(w2)
        .PopInt32(w1)
        .PopInt32(format)
        .PopRecord(lf)
        .PopInt32(reserved)
        .PopInt32(icon)
        .PopInt32(symbol)
        .PopInt32(shadow)
        .PopInt32(width)
        .PopInt32(text)
        .PopInt32(border);
    if (s.IsBad()) return;
    a.m_crBorderColor = (COLORREF)border;
    a.m_crTextColor = (COLORREF)text;
    a.m_nBorderWidth = width;
    a.m_bShadow = shadow;
    a.m_nSymbol = symbol;
    a.m_nIcon = icon;
    a.m_font.m_nReserved = reserved;
    // The font entry is rebuilt through its own setter, because it is not plain data that could be
    // copied over.
    a.m_font.SetFromLogFont(lf);
    // The value was widened from a WORD when it was pushed, so narrowing it again loses nothing.
    a.m_wTextFormat = (WORD)format;
    a.m_dwBehavior[0] = (DWORD)w1;
    a.m_dwBehavior[1] = (DWORD)w2;
    a.m_nPictureType = picType;
    a.m_hPicture = (DWORD)picture;
    a.m_bBindToStyle = bind;
    a.m_nPenStyle = pen;
    a.m_bHideText = hide;
    a.m_fill = fill;
}

// Walks the list backwards so that the reader can append. With three points it pushes points 2, 1,
// 0 and then the count 3; PopConPtList reads 3 and then points 0, 1, 2, which restores the order.
void PushConPtList(CUndoStream& s, const CConPtList& list)
{
    int n = list.GetCount();
    for (int i = n - 1; i >= 0; --i)
    {
        const CConPt* pt = list.GetAt(i);
        s.PushRecord(pt->m_pos)
            .PushInt32(pt->m_nFlag)
            .PushString(pt->m_strName)
            .PushInt32(pt->m_nId);
    }
    s.PushInt32(n);
}

bool PopConPtList(CUndoStream& s, CConPtHolder& holder)
{
    int32_t n = 0;
    s.PopInt32(n);
    // The count is checked before the loop trusts it. A count of 0 is valid and still gives the
    // holder a list, an empty one.
    if (s.IsBad() || n < 0 || n > 0x10000) return false;
    CConPtList list;
    for (int i = 0; i < n; ++i)
    {
        CConPt pt;
        s.PopInt32(pt.m_nId).PopString(pt.m_strName).PopInt32(pt.m_nFlag).PopRecord(pt.m_pos);
        if (s.IsBad()) return false;
        // The recorded id is handed on with the point, because connector records refer to
        // connection points by id.
        list.Add(pt.m_pos, pt.m_strName, pt.m_nFlag, TRUE, pt.m_nId);
    }
    // The points gather in a local list and reach the holder only here, so damage halfway through
    // does not leave it with part of a list.
    return holder.SetListCopy(&list) != 0;
}

void PushFigureRecord(CUndoStream& s, CFigure& fig)
{
    s.PushInt32(fig.m_bSelected).PushInt32(fig.m_bMark);
    // Only a list of the figure's own is recorded. The flag goes on after the points, so the
    // reader learns whether a list lies beneath before it tries to read one.
    CConPtList* pOwn = fig.m_conPts.HasOwnList() ? fig.m_conPts.GetList(TRUE) : nullptr;
    if (pOwn) PushConPtList(s, *pOwn);
    s.PushInt32(pOwn ? 1 : 0);
    // Pictures stay in the document's graphics store while their figure is
    // gone; the attribute record keeps the reference.
    s.PushInt32(0);
    s.PushString(fig.m_strText)
        .PushString(fig.m_strTextInits)
        .PushInt16(fig.m_nTextRotate)
        .PushDouble(fig.m_dAngle)
        .PushString(fig.m_strLink)
        .PushRect(fig.m_rcBounds)
        .PushInt32(fig.m_bLabel)
        .PushInt32(fig.m_nConnected)
        .PushInt32(fig.m_bTerminalJct)
        .PushInt32(fig.m_bAutoDelJct)
        .PushInt32(fig.m_nAssocInd);
    // A lone 0 stands for an empty blob: the reader calls PopBlob in both cases and gets size 0
    // when there is no hot zone.
    if (fig.m_hotZone.HasPoints())
        s.PushBlob(fig.m_hotZone.GetBlock(), fig.m_hotZone.GetDataSize());
    else
        s.PushInt32(0);
    s.PushInt32(fig.m_nStyle);
    PushFigAttribs(s, fig.m_attribs);
    s.PushInt32(fig.GetId());
}

// Attributes, hot zone and point list are changed on the way, while the remaining members wait for
// the last check. After false the figure can therefore be half filled, and the caller should not
// go on using it.
bool PopFigureRecord(CUndoStream& s, CFigure& fig)
{
    int32_t id = 0, style = 0;
    s.PopInt32(id);
    PopFigAttribs(s, fig.m_attribs);
    s.PopInt32(style);
    const BYTE* pZone = nullptr;
    int32_t nZone = 0;
    s.PopBlob(pZone, nZone);
    if (s.IsBad()) return false;
    fig.m_hotZone.Free();
    if (nZone > 0)
    {
        // The blob lies unaligned in the buffer: copy it out first.
        std::vector<uint32_t> block((size_t)(nZone + 3) / 4);
        std::memcpy(block.data(), pZone, (size_t)nZone);
        int32_t n = 0;
        std::memcpy(&n, block.data(), 4);
        // The first value in the block determines how long the block must be. The sizes are
        // compared before CopyPolygon is called, since it receives only a pointer and no length.
        if (nZone != HotZoneBlockSize(n) || !fig.m_hotZone.CopyPolygon(block.data())) return false;
    }
    int32_t assoc, autoDel, terminal, connected, label;
    RECT bounds;
    double angle;
    int16_t rotate;
    CString link, inits, text;
    s.PopInt32(assoc)
        .PopInt32(autoDel)
        .PopInt32(terminal)
        .PopInt32(connected)
        .PopInt32(label)
        .PopRect(bounds)
        .PopString(link)
        .PopDouble(angle)
        .PopInt16(rotate)
        .PopString(inits)
        .PopString(text);
    const BYTE* pPicture = nullptr;
    int32_t nPicture = 0;
    // This takes the picture slot off the stream, where the writer puts a 0. The content is not
    // used, but without the pop the own-list flag would be read from the wrong place.
    s.PopBlob(pPicture, nPicture);
    int32_t own = 0;
    s.PopInt32(own);
    if (s.IsBad()) return false;
    // Any earlier list is dropped even when the record has none, so the figure does not keep
    // points that were not recorded.
    fig.m_conPts.ClearOwnList();
    if (own && !PopConPtList(s, fig.m_conPts)) return false;
    int32_t mark = 0, selected = 0;
    s.PopInt32(mark).PopInt32(selected);
    if (s.IsBad()) return false;
    fig.SetId(id);
    fig.m_nStyle = style;
    fig.m_nAssocInd = assoc;
    fig.m_bAutoDelJct = autoDel;
    fig.m_bTerminalJct = terminal;
    fig.m_nConnected = connected;
    fig.m_bLabel = label;
    fig.m_rcBounds = bounds;
    fig.m_strLink = link;
    fig.m_dAngle = angle;
    fig.m_nTextRotate = rotate;
    fig.m_strTextInits = inits;
    fig.m_strText = text;
    fig.m_bMark = mark;
    fig.m_bSelected = selected;
    // Runs last, once the style number and the figure's own points are in place.
    fig.LinkStyleConPts();
    return true;
}

void PushConnectorRecord(CUndoStream& s, CConnector& con)
{
    // The record holds the ids of the connected figures and points, not pointers, so StoreIds has
    // to run before those members are pushed.
    con.StoreIds();
    s.PushInt32(con.m_bSelected)
        .PushInt32(con.m_bMark)
        .PushInt32(con.m_bSuppressEnd2)
        .PushInt32(con.m_bSuppressEnd1)
        .PushPair(con.m_ptEnd2.x, con.m_ptEnd2.y)
        .PushPair(con.m_ptEnd1.x, con.m_ptEnd1.y)
        .PushInt32(con.m_nConPtId2)
        .PushInt32(con.m_nConPtId1)
        .PushInt32(con.FId2)
        .PushInt32(con.FId1)
        .PushInt32(con.m_nStyle)
        .PushRecord(con.m_attribs)
        .PushInt32(con.GetId());
}

bool PopConnectorRecord(CUndoStream& s, CConnector& con)
{
    int32_t id, style, f1, f2, cp1, cp2, x1, y1, x2, y2, sup1, sup2, mark, selected;
    s.PopInt32(id)
        .PopRecord(con.m_attribs)
        .PopInt32(style)
        .PopInt32(f1)
        .PopInt32(f2)
        .PopInt32(cp1)
        .PopInt32(cp2)
        .PopPair(x1, y1)
        .PopPair(x2, y2)
        .PopInt32(sup1)
        .PopInt32(sup2)
        .PopInt32(mark)
        .PopInt32(selected);
    if (s.IsBad()) return false;
    con.SetId(id);
    con.m_nStyle = style;
    con.FId1 = f1, con.FId2 = f2;
    con.m_nConPtId1 = cp1, con.m_nConPtId2 = cp2;
    con.m_ptEnd1 = CPoint(x1, y1), con.m_ptEnd2 = CPoint(x2, y2);
    con.m_bSuppressEnd1 = sup1, con.m_bSuppressEnd2 = sup2;
    con.m_bMark = mark;
    con.m_bSelected = selected;
    // The recorded ids say which figures belong here. Clearing the pointers keeps the connector
    // from holding on to figures it had before.
    con.m_pFig1 = con.m_pFig2 = nullptr;
    return true;
}

void PushStapleRecord(CUndoStream& s, CStaple& st)
{
    // As with connectors, the ids must be stored before they are pushed.
    st.StoreIds();
    s.PushInt32(st.m_bSelected).PushInt32(st.m_bMark);
    for (int v :
         {st.m_nPinType, st.m_nLateralConsistency, st.m_nLateralOffset, st.m_nFlowSide,
          st.m_nStapleType, st.m_nOffsetY, st.m_nOffsetX, st.m_nFig2PosY, st.m_nFig2PosX,
          st.m_nFig2Id, st.m_nFig1PosY, st.m_nFig1PosX, st.m_nFig1Id, st.m_nConPos, st.m_nConId})
        s.PushInt32(v);
    s.PushInt32(st.GetId());
}

bool PopStapleRecord(CUndoStream& s, CStaple& st)
{
    int32_t id = 0;
    s.PopInt32(id);
    // Lists the members in reading order, the exact reverse of the writer's list: m_nPinType is
    // pushed first and so comes last. A new member needs a place in both lists and a higher 15 in
    // the array and both loops.
    int32_t* fields[] = {&st.m_nConId,         &st.m_nConPos,
                         &st.m_nFig1Id,        &st.m_nFig1PosX,
                         &st.m_nFig1PosY,      &st.m_nFig2Id,
                         &st.m_nFig2PosX,      &st.m_nFig2PosY,
                         &st.m_nOffsetX,       &st.m_nOffsetY,
                         &st.m_nStapleType,    &st.m_nFlowSide,
                         &st.m_nLateralOffset, &st.m_nLateralConsistency,
                         &st.m_nPinType};
    int32_t values[15];
    for (int i = 0; i < 15; ++i)
        s.PopInt32(values[i]);
    int32_t mark = 0, selected = 0;
    s.PopInt32(mark).PopInt32(selected);
    if (s.IsBad()) return false;
    // Copying only after the check means a damaged record leaves the staple as it was.
    for (int i = 0; i < 15; ++i)
        *fields[i] = values[i];
    st.SetId(id);
    st.m_bMark = mark;
    st.m_bSelected = selected;
    // The connector and figures are known by id alone at this point and have to be looked up
    // again.
    st.m_pCon = nullptr;
    st.m_pFig1 = st.m_pFig2 = nullptr;
    return true;
}
