/*
 * Builds and runs the drop-down buttons that show a document's label, figure or connector styles
 * as palettes of cells. Create fills a list of values in groups and makes one palette, or a menu
 * of titles with a palette for each group; Open shows them, and Select takes the chosen style or
 * opens the full style chooser. A serial stamp copied from the document tells a picker when its
 * palettes are out of date, so they are rebuilt on the next drop-down. The templates at the end
 * adapt the pickers to the toolbar and the style bar, and a maker function creates them by
 * command.
 */
#include "editor/dialogs/pickers/style_pickers.h"

#include "editor/dialogs/controls/owner_draw.h"
#include "editor/dialogs/pickers/style_chooser_dlg.h"
#include "editor/dialogs/pickers/toolbar_picker_factory.h"
#include "editor/model/styles/fig_style.h"
#include "editor/model/common/library.h"
#include "editor/model/styles/style_services.h"
#include "editor/model/styles/styles_library.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_services.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/render/output/style_samples.h"
#include "editor/shell/commands/picker_commands.h"
#include "editor/shell/bars/zarn_toolbar.h"
#include "platform/base/string_table.h"
#include "platform/gdi/dc/dc.h"
#include "platform/gdi/dc/gdi_objects.h"
#include "platform/ui/resources/sys_colors.h"

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <wx/menu.h>

namespace
{
constexpr UINT IDS_LABELS_PLACEHOLDER = 489;

// The default text is registered only when nothing loads for the id, so a string that is already
// there wins. If the load still gives null, the result is an empty text.
CString LabelsText()
{
    if (!LoadStringText(IDS_LABELS_PLACEHOLDER)) RegisterString(IDS_LABELS_PLACEHOLDER, "Labels");
    const char* psz = LoadStringText(IDS_LABELS_PLACEHOLDER);
    return CString(psz ? psz : "");
}

// Both ends of the range count. Select uses this to tell a request for the chooser from a style
// number, since both reach it in the same parameter.
bool IsExtraCommand(UINT nCmd)
{
    return nCmd >= ID_PALETTE_EXTRA && nCmd <= ID_PALETTE_EXTRA_LAST;
}
} // namespace

// ---- the text picker ----

CTextPickerButton::~CTextPickerButton()
{
    for (CPickerPalette& palette : m_palettes)
        palette.Destroy();
}

// Can be called again on a live button to rebuild it. The old popup and list go first, because
// palettes and menu are made from the list's groups. Returns 0 when the list cannot be filled or a
// palette cannot be made.
BOOL CTextPickerButton::Create(UINT nCtrlId, wxWindow* pParent, int nCellHeight, int nCellWidth,
                               int nBdrY, int nBdrX, int nAlign, int nFixedCols, int nSepRow,
                               BOOL bExtra, BOOL bHoverNotify, BOOL bArrow, int nFaceAlign)
{
    m_nCtrlId = (WORD)nCtrlId;
    m_bHoverNotify = bHoverNotify;
    m_bArrow = bArrow;
    m_nFaceAlign = nFaceAlign;
    DestroyPopup();
    m_list.Reset();
    if (!FillList(m_list)) return 0;
    // Groups beyond kMaxGroups get neither a palette nor a menu entry.
    const int nGroups = std::min(m_list.m_nGroups, (int)CPickerItemList::kMaxGroups);
    auto cellSize = [&](const CPickerItemList::Group& group, int& h, int& w)
    {
        // A size of -1 means that the group's own cell size is used, so groups may differ in cell
        // size; another value applies to all of them.
        h = nCellHeight == -1 ? group.nCellHeight : nCellHeight;
        w = nCellWidth == -1 ? group.nCellWidth : nCellWidth;
    };
    if (!IsGrouped())
    {
        // One palette of the first group's values.
        const CPickerItemList::Group none;
        // With no groups, the default-made group supplies the cell size and columns, and the
        // palette is made with 0 items instead of failing.
        const CPickerItemList::Group& first = nGroups > 0 ? m_list.m_groups[0] : none;
        int h = 0, w = 0;
        cellSize(first, h, w);
        const int nCols = nFixedCols != 0 ? nFixedCols : first.nColumns;
        if (!m_palettes[0].Init(this, ID_PALETTE_FIRST, nGroups > 0 ? first.nItems : 0, h, w, nBdrY,
                                nBdrX, nAlign, nCols, nSepRow,
                                bExtra ? ID_PALETTE_EXTRA : ID_PALETTE_NO_EXTRA))
            return 0;
    }
    else
    {
        m_pMenuGroups = std::make_unique<wxMenu>();
        for (int g = 0; g < nGroups; ++g)
        {
            const CPickerItemList::Group& group = m_list.m_groups[g];
            int h = 0, w = 0;
            cellSize(group, h, w);
            int nCols = group.nColumns;
            // A group that sets no column count gets as many columns as items when it has up to
            // four, so 3 items give 3 columns. From 5 items on, the caller's nFixedCols is used.
            if (nCols == 0) nCols = group.nItems <= 4 ? group.nItems : nFixedCols;
            // Each group's commands start kPickerGroupStride after those of the group before,
            // which CommandToItem undoes by division. The extra command carries the group number
            // in the same way, and OpenChooser subtracts it again to find the category.
            if (!m_palettes[g].Init(this, ID_PALETTE_FIRST + (UINT)(kPickerGroupStride * g),
                                    group.nItems, h, w, nBdrY, nBdrX, nAlign, nCols, nSepRow,
                                    bExtra ? ID_PALETTE_GROUP_EXTRA + (UINT)g
                                           : ID_PALETTE_NO_EXTRA))
                return 0;
            m_pMenuGroups->Append(GroupMenuId(g), wxString::FromUTF8(group.strTitle.GetString()));
        }
        if (bExtra) m_pMenuGroups->Append(kMenuExtraId, "...");
    }
    // A picker whose window exists is being rebuilt; else it takes the place
    // of the dialog's control.
    if (GetHandle()) return GetParent() == pParent && GetId() == (int)nCtrlId;
    return SubclassDlgItem(nCtrlId, pParent);
}

// Leaves the list empty; TRUE lets Create go on with an empty palette. Pickers with values of
// their own override this.
BOOL CTextPickerButton::FillList(CPickerItemList& /*list*/)
{
    return TRUE;
}

BOOL CTextPickerButton::FillItems(CPickerItems& /*items*/)
{
    return TRUE;
}

// The first group's title alone decides. If it is empty, Create makes a palette for that group
// only, whatever groups follow.
bool CTextPickerButton::IsGrouped() const
{
    return m_list.m_nGroups > 0 && !m_list.m_groups[0].strTitle.IsEmpty();
}

// Turns a palette command back into the list's value, or -1 when it lies outside the palettes, the
// groups or the group's items. The values of all groups stand one after another in m_items, so the
// sizes of the earlier groups are added up. With groups of 3 and 5 items, offset
// kPickerGroupStride + 2 gives g = 1 and n = 2, hence m_items[5].
int CTextPickerButton::CommandToItem(UINT nCmd) const
{
    if (nCmd < ID_PALETTE_FIRST || nCmd > ID_PALETTE_LAST) return -1;
    const int nOffset = (int)(nCmd - ID_PALETTE_FIRST);
    const int g = nOffset / kPickerGroupStride, n = nOffset % kPickerGroupStride;
    if (g >= m_list.m_nGroups || n >= m_list.m_groups[g].nItems) return -1;
    int nFirst = 0;
    for (int k = 0; k < g; ++k)
        nFirst += m_list.m_groups[k].nItems;
    return m_list.m_items[nFirst + n];
}

BOOL CTextPickerButton::HasItem(int nValue) const
{
    for (int i = 0; i < m_list.m_nItems; ++i)
        if (m_list.m_items[i] == nValue) return TRUE;
    return FALSE;
}

void CTextPickerButton::DestroyPopup()
{
    CPickerButton::DestroyPopup();
    for (CPickerPalette& palette : m_palettes)
        palette.Destroy();
    m_pMenuGroups.reset();
    // With no groups, IsGrouped is false and CommandToItem answers -1 for every command until
    // Create fills the list again.
    m_list.m_nGroups = 0;
}

wxPoint CTextPickerButton::GetGroupMenuPosition() const
{
    // GetBottomLeft names the last pixel row inside the button, so one is added: a button at top
    // 10 with height 20 gives 29, and the menu starts at 30.
    return GetScreenRect().GetBottomLeft() + wxPoint(0, 1);
}

int CTextPickerButton::TrackGroupMenu(wxMenu& menu)
{
    // Shown by the parent: the button itself is disabled while it is open.
    wxWindow* pParent = GetParent();
    if (!pParent) return -1;
    // The popup call expects coordinates relative to the window that shows the menu, here the
    // parent, while the position comes in screen coordinates.
    const wxPoint pt = pParent->ScreenToClient(GetGroupMenuPosition());
    const int nId = pParent->GetPopupMenuSelectionFromUser(menu, pt);
    return nId == wxID_NONE ? -1 : nId;
}

// Leaves the button pushed and disabled while a popup is up. Each path that ends without an open
// palette must call OnPaletteClosed itself, or the button would stay that way.
void CTextPickerButton::Open()
{
    // The face stays pushed while the popup is open.
    if (HasCapture()) ReleaseMouse();
    m_bTracking = false;
    m_bPushed = true;
    Refresh();
    Disable();
    if (!IsGrouped())
    {
        // A palette that did not open will not report its closing either, so that is done here.
        if (!m_palettes[0].Track()) OnPaletteClosed();
        return;
    }
    const int nId = m_pMenuGroups ? TrackGroupMenu(*m_pMenuGroups) : -1;
    // A dismissed menu gives -1, which matches no group, and control falls through to
    // OnPaletteClosed below.
    for (int g = 0; g < m_list.m_nGroups; ++g)
        if (nId == GroupMenuId(g))
        {
            // The category's palette: it gives the button back as it closes.
            if (!m_palettes[g].Track()) OnPaletteClosed();
            return;
        }
    OnPaletteClosed();
    // Sent only after the button has been given back, because the command can lead to a modal
    // dialog. Unlike a palette's own extra command, it carries no group number.
    if (nId == kMenuExtraId) OnCommand(ID_PALETTE_EXTRA, 0);
}

// ---- the style pickers ----

int CStylePicker::s_nTopIndex[3] = {-1, -1, -1};
// One entry per kind, shared by all pickers of that kind like the top index. OpenChooser hands
// both to the dialog and stores them back only after OK.
int CStylePicker::s_nItemCount[3] = {0, 0, 0};

BOOL CStylePicker::Create(UINT nCtrlId, wxWindow* pParent, int nAlign, CZarnDoc* pDoc)
{
    // Set before the base Create, which calls FillList and so already needs the document. Rebuild
    // passes both members in again later.
    m_pDoc = pDoc;
    m_nAlign = nAlign;
    // Cell margins (vertical, horizontal) of the kind.
    static constexpr int kMargins[3][2] = {{2, 3}, {5, 7}, {6, 4}};
    const BOOL bMade = CTextPickerButton::Create(nCtrlId, pParent, -1, -1, kMargins[m_nKind][0],
                                                 kMargins[m_nKind][1], nAlign, 0, 0, TRUE, TRUE,
                                                 TRUE, 6 /* centred */);
    // Records which state of the document the palettes were built from; NeedsRebuild compares it
    // with the document's current stamp.
    if (CSerialStamp* pStamp = DocStamp()) m_stamp.Assign(*pStamp);
    return bMade;
}

// The stamp belongs to the document, so the pointer is good only as long as the document is. Null
// without a document, which NeedsRebuild takes as nothing to rebuild.
CSerialStamp* CStylePicker::DocStamp() const
{
    if (!m_pDoc) return nullptr;
    switch (m_nKind)
    {
    case KIND_LABEL:
        return &m_pDoc->m_lblStyleStamp;
    case KIND_FIGURE:
        return &m_pDoc->m_figStyleStamp;
    default:
        return &m_pDoc->m_conStyleStamp;
    }
}

CStyleCategoryList* CStylePicker::DocCategories() const
{
    if (!m_pDoc) return nullptr;
    switch (m_nKind)
    {
    case KIND_LABEL:
        return &m_pDoc->m_lblMenu;
    case KIND_FIGURE:
        return &m_pDoc->m_figMenu;
    default:
        return &m_pDoc->m_conMenu;
    }
}

// The document's category list is built on first use and then shared by the pickers of its kind.
// Without a document the list stays empty, but TRUE still lets the button be made.
BOOL CStylePicker::FillList(CPickerItemList& list)
{
    CStyleCategoryList* pCats = DocCategories();
    if (!pCats) return TRUE;
    if (!pCats->IsBuilt()) pCats->Rebuild(*m_pDoc);
    pCats->FillPickerList(list);
    return TRUE;
}

// Before the window exists this only drops the popup and its groups; a later Create call fills
// them.
void CStylePicker::Rebuild()
{
    DestroyPopup();
    if (GetHandle()) Create(m_nCtrlId, GetParent(), m_nAlign, m_pDoc);
}

bool CStylePicker::NeedsRebuild() const
{
    const CSerialStamp* pStamp = DocStamp();
    if (!pStamp) return false;
    if (m_stamp.IsOlderThan(*pStamp)) return true;
    if (m_nKind != KIND_LABEL) return false;
    // The label cells are as large as the category's largest sample, which
    // changes with the styles' fonts.
    const CStyleCategoryList* pCats = DocCategories();
    // DocStamp was not null, so there is a document and pCats is not null either. The smaller
    // count keeps the index inside both lists when the number of categories has changed.
    const int nGroups = std::min(m_list.m_nGroups, pCats->GetCount());
    for (int g = 0; g < nGroups; ++g)
    {
        const CPickerPalette& pal = m_palettes[g];
        const CStyleCategory& cat = pCats->GetAt(g);
        if (cat.GetCount() == 0) continue;
        // A palette cell includes its border on both sides, so twice the border is taken off
        // before comparing. With a horizontal border of 3, a cell 46 wide matches a category width
        // of 40, and any other category width asks for a rebuild.
        if (pal.m_nCellWidth - 2 * pal.m_nBdrX != cat.m_nCellWidth ||
            pal.m_nCellHeight - 2 * pal.m_nBdrY != cat.m_nCellHeight)
            return true;
    }
    return false;
}

// Does nothing for the document already shown. Otherwise the palettes are made anew; a figure
// picker that loses its document also drops its style, and a connector picker that gains one
// prepares its drop-down at once.
void CStylePicker::SetDocument(CZarnDoc* pDoc)
{
    if (pDoc == m_pDoc) return;
    m_pDoc = pDoc;
    Rebuild();
    if (m_nKind == KIND_FIGURE && !pDoc) SetCurStyle(-1);
    if (m_nKind == KIND_CONNECTOR && pDoc) NotifyDropDown();
}

void CStylePicker::SetCurStyle(int nStyle)
{
    if (nStyle == m_nCurStyle) return;
    m_nCurStyle = nStyle;
    // As a WORD, -1 becomes 0xFFFF, the value that Select and DrawCell also take as no style.
    m_nCurValue = (WORD)nStyle;
    if (GetHandle()) Refresh();
}

void CStylePicker::NotifyDropDown()
{
    if (!m_pDoc) return;
    CPickerButton::NotifyDropDown();
    // Stale palettes are replaced here, before the current style is handed to the popup as the
    // cell to mark.
    if (NeedsRebuild()) Rebuild();
    m_nPopupCur = m_nCurStyle < 0 ? (WORD)0xFFFF : (WORD)m_nCurStyle;
}

void CStylePicker::Select(WORD nValue)
{
    // Without a document there is nothing to choose from.
    if (!m_pDoc) return;
    // Tested before nValue is read as a style, since otherwise an extra command would be stored as
    // a style number.
    if (IsExtraCommand(nValue))
    {
        OpenChooser(nValue);
        return;
    }
    // Stored before the base Select, so whatever that call sets off already sees the new style.
    m_nCurStyle = nValue == 0xFFFF ? -1 : (int)nValue;
    CPickerButton::Select(nValue);
}

int CStylePicker::RunChooser(CStyleChooserDlg& dlg)
{
    return dlg.ShowModal();
}

// Needs a document, which Select has checked. Any result but OK leaves the picker's style, the
// document's stamp and the remembered list position as they were.
void CStylePicker::OpenChooser(UINT nCmd)
{
    // Places the dialog just right of the button: left 100 and width 24 make GetRight 123 and x
    // 124. Without a window the empty rectangle gives 0, 0.
    const wxRect rc = GetHandle() ? GetScreenRect() : wxRect();
    const int x = rc.GetRight() + 1, y = rc.GetTop();
    CString strCategory = ChooserString(IDS_CATEGORY_ALL);
    if (nCmd >= ID_PALETTE_GROUP_EXTRA && m_nKind != KIND_LABEL)
    {
        // The group's category, when the style table still knows it.
        const int g = (int)(nCmd - ID_PALETTE_GROUP_EXTRA);
        // Both branches are cast to the common base because the conditional operator needs one
        // type for its two results.
        CStylesLibrary* pTable = m_nKind == KIND_FIGURE
                                     ? static_cast<CStylesLibrary*>(m_pDoc->GetFigStyles())
                                     : static_cast<CStylesLibrary*>(m_pDoc->GetConStyles());
        // The group is looked up by title, since its position in the picker need not match the
        // table's order. If no category has that name, the chooser starts with all styles.
        if (pTable && g < m_list.m_nGroups)
        {
            const CString& title = m_list.m_groups[g].strTitle;
            const CLibraryCategories& cats = pTable->GetCategories(0);
            for (int i = 0; i < cats.m_nCount; ++i)
                if (cats.m_entries[i].m_strName == title) strCategory = title;
        }
    }
    std::unique_ptr<CStyleChooserDlg> pDlg;
    switch (m_nKind)
    {
    case KIND_LABEL:
        pDlg = std::make_unique<CLabelStyleChooserDlg>(m_nCurStyle, x, y);
        break;
    case KIND_FIGURE:
        pDlg = std::make_unique<CFigStyleChooserDlg>(m_nCurStyle, x, y, strCategory);
        break;
    default:
        pDlg = std::make_unique<CConStyleChooserDlg>(m_nCurStyle, x, y, strCategory);
        break;
    }
    pDlg->m_nTopIndex = s_nTopIndex[m_nKind];
    pDlg->m_nItemCount = s_nItemCount[m_nKind];
    // The style editors are offered when the program has them, and not
    // over an open property sheet.
    const BOOL bSheets = m_nKind == KIND_CONNECTOR ? StyleDialogs().HasConStylesSheets()
                                                   : StyleDialogs().HasStylesSheets();
    pDlg->m_bEditEnabled = bSheets && !g_bPropSheetOpen;
    if (RunChooser(*pDlg) != wxID_OK) return;
    s_nTopIndex[m_nKind] = pDlg->m_nTopIndex;
    s_nItemCount[m_nKind] = pDlg->m_nItemCount;
    // Every picker of the kind rebuilds at its next opening.
    if (CSerialStamp* pStamp = DocStamp()) pStamp->Renew();
    // The style bar is rebuilt only when a check box really changed a style; the first argument
    // tells whether the button flag was among the changes.
    if (pDlg->m_bFlagsChanged && StyleBarHooks().HasStyleBar())
        StyleBarHooks().RebuildStyleBar(pDlg->m_bButtonFlagChanged, FALSE);
    m_nCurStyle = pDlg->m_nSelStyle;
    // Calls the base directly, because this class's own Select would test the style number for an
    // extra command once more.
    CPickerButton::Select((WORD)m_nCurStyle);
}

void CStylePicker::DrawCell(CDC* pDC, const CRect& rc, int nValue, BOOL /*bPattern*/)
{
    if (!m_pDoc || nValue < 0 || nValue == 0xFFFF) return;
    const BOOL bColor = m_pDoc->UseFullColorIcons() ? TRUE : FALSE;
    switch (m_nKind)
    {
    case KIND_LABEL:
        DrawLabelStyleSample(pDC, rc, nValue, m_pDoc, bColor);
        break;
    case KIND_FIGURE:
        DrawFigStyleIcon(pDC, nValue, m_pDoc, rc, TRUE, FALSE, FALSE);
        break;
    default:
    {
        // The saved state brings back whatever pens, brushes or modes the connector sample leaves
        // selected, so the next cell starts from the same DC.
        const int nSaved = pDC->SaveDC();
        DrawConStyleSample(pDC, nValue, m_pDoc, rc, FALSE, FALSE, FALSE);
        pDC->RestoreDC(nSaved);
        break;
    }
    }
}

// Tries the document's current style, then some usual names, then the first style of the kind, and
// gives -1 when there is none or no document.
int CStylePicker::ChooseShownStyle() const
{
    if (!m_pDoc) return -1;
    if (m_nKind == KIND_CONNECTOR)
    {
        CConStylesLibrary* pTable = m_pDoc->GetConStyles();
        if (!pTable) return -1;
        const int nCur = m_pDoc->GetCurConStyle();
        // A valid index is not enough: the table can hold empty slots, for which GetConStyle gives
        // null. The last loop skips them for the same reason.
        if (nCur >= 0 && pTable->GetConStyle(nCur)) return nCur;
        for (const char* pszName : {"Ethernet", "Solid Arrow", "Solid Arw"})
            if (const int n = pTable->FindByName(pszName); n >= 0) return n;
        for (int n = 0; n < pTable->GetCount(); ++n)
            if (pTable->GetConStyle(n)) return n;
        return -1;
    }
    CFigStylesLibrary* pTable = m_pDoc->GetFigStyles();
    if (!pTable) return -1;
    const bool bLabel = m_nKind == KIND_LABEL;
    // Figure and label styles share one table, and m_bLabel tells them apart, so an index found by
    // number or by name must still be checked for its kind.
    auto isKind = [&](int n)
    {
        const CFigStyle* pStyle = pTable->GetFigStyle(n);
        return pStyle && (pStyle->m_bLabel != 0) == bLabel;
    };
    const int nCur = bLabel ? m_pDoc->GetCurLabelStyle() : m_pDoc->GetCurFigStyle();
    if (nCur >= 0 && isKind(nCur)) return nCur;
    const std::initializer_list<const char*> labels = {"Label"}, figures = {"Router", "Process"};
    // The first name that exists and is of the right kind wins. A label style named "Router" is
    // passed over for a figure picker, which then tries "Process".
    for (const char* pszName : bLabel ? labels : figures)
        if (const int n = pTable->FindByName(pszName); n >= 0 && isKind(n)) return n;
    if (bLabel) return pTable->CountLabelStyles() > 0 ? pTable->GetLabelStyleIndex(0) : -1;
    return pTable->CountFigStyles() > 0 ? pTable->GetFigStyleIndex(0) : -1;
}

void CStylePicker::DrawStyleFace(CDC* pDC, const CRect& rcFace, BOOL bDisabled)
{
    if (rcFace.Width() < 5) return;
    static constexpr int kInsetX[3] = {3, 7, 6};
    CRect rc(rcFace);
    // The inset differs by kind, and the top then moves up one pixel. With an inset of 3, a face
    // 40 by 22 at the origin becomes left 3, top 2, right 37, bottom 19.
    rc.DeflateRect(kInsetX[m_nKind], 3);
    rc.top -= 1;
    if (m_pDoc)
    {
        // With a document but no style the face stays empty; the placeholder below is for a picker
        // without a document.
        if (m_nCurStyle < 0) return;
        switch (m_nKind)
        {
        case KIND_LABEL:
            DrawLabelStyleSample(pDC, rc, m_nCurStyle, m_pDoc, m_pDoc->UseFullColorIcons());
            break;
        case KIND_FIGURE:
            DrawFigStyleIcon(pDC, m_nCurStyle, m_pDoc, rc, TRUE, FALSE, FALSE);
            break;
        default:
        {
            const int nSaved = pDC->SaveDC();
            DrawConStyleSample(pDC, m_nCurStyle, m_pDoc, rc, FALSE, FALSE, FALSE);
            pDC->RestoreDC(nSaved);
            break;
        }
        }
        return;
    }
    // The placeholder of the kind, embossed while disabled.
    auto draw = [&](const CRect& r, COLORREF cr)
    {
        switch (m_nKind)
        {
        case KIND_LABEL:
        {
            // If the font cannot be made, pOldFont stays null and the text is drawn in the DC's
            // present font. Otherwise the old font must go back before this one is destroyed at
            // the end of the block.
            CFont font;
            CFont* pOldFont =
                CreateWindowFont(GetParent(), pDC, font) ? pDC->SelectObject(&font) : nullptr;
            const int nOldMode = pDC->SetBkMode(TRANSPARENT);
            const COLORREF crOld = pDC->SetTextColor(cr);
            CRect rcText(r);
            pDC->DrawText(LabelsText(), &rcText, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            pDC->SetTextColor(crOld);
            pDC->SetBkMode(nOldMode);
            if (pOldFont) pDC->SelectObject(pOldFont);
            break;
        }
        case KIND_FIGURE:
        {
            CBrush brush;
            brush.CreateSolidBrush(cr);
            CRect rcFrame(r);
            pDC->FrameRect(&rcFrame, &brush);
            break;
        }
        default:
        {
            // A line with a filled head 9 long and 8 high at the right.
            const int y = (r.top + r.bottom) / 2;
            // The line stops where the head begins. For a rectangle from 0, 0 to 30, 20, y is 10,
            // the line covers x 0 to 20, and the head has its corners at (21, 6), (30, 10) and
            // (21, 14).
            pDC->FillSolidRect(r.left, y, r.Width() - 9, 1, cr);
            const POINT head[3] = {{r.right - 9, y - 4}, {r.right, y}, {r.right - 9, y + 4}};
            CBrush brush;
            brush.CreateSolidBrush(cr);
            CPen pen(PS_SOLID, 1, cr);
            CBrush* pOldBrush = pDC->SelectObject(&brush);
            CPen* pOldPen = pDC->SelectObject(&pen);
            pDC->Polygon(head, 3);
            // Both old objects are selected again before the pen and brush go out of scope, as a
            // GDI object must not be deleted while a DC holds it.
            pDC->SelectObject(pOldPen);
            pDC->SelectObject(pOldBrush);
            break;
        }
        }
    };
    if (bDisabled)
    {
        // The light copy, one pixel right and down, is drawn first, so that the dark one covers it
        // and leaves only a bright edge. In the reverse order the highlight would hide the shadow.
        CRect rcLight(rc);
        rcLight.OffsetRect(1, 1);
        draw(rcLight, GetSysColor(COLOR_BTNHIGHLIGHT));
        draw(rc, GetSysColor(COLOR_BTNSHADOW));
    }
    else
        draw(rc, GetSysColor(COLOR_BTNTEXT));
}

// These pickers are made without a document, so they take up the active one here, just before
// dropping down. When no document is active, the rebuild empties the palettes and the drop-down
// stops there.
template <class Base> void CStyleBarPicker<Base>::NotifyDropDown()
{
    CZarnDoc* pActive = GetActiveDoc();
    if (!this->m_pDoc || this->m_pDoc != pActive)
    {
        this->m_pDoc = pActive;
        this->Rebuild();
    }
    if (!pActive) return;
    Base::NotifyDropDown();
}

template <class Base> wxPoint CStyleBarPicker<Base>::GetGroupMenuPosition() const
{
    wxPoint pt = Base::GetGroupMenuPosition();
    const CZarnSettings& cfg = ZarnSettings();
    IStyleBarHooks& bar = StyleBarHooks();
    // The style bar's sections number figures 0, labels 1, connectors 2.
    static constexpr int kSection[3] = {1, 0, 2};
    RECT rc{};
    // The usual place stands unless the style bar exists, shows its combos, is not collapsed and
    // can give the rectangle of this kind's buttons.
    if (!bar.HasStyleBar() || !cfg.ShowStyleBarCombos || cfg.CollapsedStyleBar ||
        !bar.GetStyleButtonsRect(kSection[this->GetKind()], rc))
        return pt;
    // Below the buttons when the menu would open over them.
    if (pt.x < rc.right && pt.x + this->GetSize().x > rc.left && pt.y < rc.bottom)
        pt.y = rc.bottom + 1;
    return pt;
}

template <class Base>
void CStyleToolbarPicker<Base>::DrawFace(CDC* pDC, const CRect& rc, UINT /*nItemId*/, BOOL /*bUp*/,
                                         BOOL bDisabled)
{
    this->DrawStyleFace(pDC, rc, bDisabled);
}

// The template bodies are in this source file, so other sources can link only to the instances
// named here. A new kind of picker needs its own line for each template it uses.
template class CStyleBarPicker<CLabelStylePicker>;
template class CStyleBarPicker<CFigStylePicker>;
template class CStyleBarPicker<CConStylePicker>;
template class CStyleToolbarPicker<CLabelStylePicker>;
template class CStyleToolbarPicker<CFigStylePicker>;
template class CStyleToolbarPicker<CConStylePicker>;

// ---- the toolbar's ----

namespace
{
// Works in two steps: the button window first, then the picker's list and palettes. As the window
// exists by then, the second Create only checks that parent and id agree instead of taking over a
// dialog control. The document is null, so the palettes start empty.
template <class T>
CPickerButton* MakeToolbarStylePicker(wxWindow* pToolbar, UINT nCommand, const wxSize& size,
                                      int nAlign = 2)
{
    const int nId = WxIdOfCommand(nCommand);
    auto* p = new T;
    if (!p->CImageButton::Create(pToolbar, nId, wxString(), wxDefaultPosition, size))
    {
        // Without a window the object is simply deleted. Once the window exists, the toolbar has
        // it as a child, so the later failure must go through Destroy.
        delete p;
        return nullptr;
    }
    if (!p->Create((UINT)nId, pToolbar, nAlign, nullptr))
    {
        p->Destroy();
        return nullptr;
    }
    return p;
}
} // namespace

// Gives null for a command that is not a style picker's, or when the button cannot be made. The
// toolbar, as the parent window, owns the result.
CPickerButton* MakeStyleToolbarPicker(wxWindow* pToolbar, UINT nCommand, const wxSize& size)
{
    switch (nCommand)
    {
    case ID_FIG_STYLE_PICKER:
        return MakeToolbarStylePicker<CFigStyleToolbarPicker>(pToolbar, nCommand, size);
    case ID_CON_STYLE_PICKER:
        return MakeToolbarStylePicker<CConStyleToolbarPicker>(pToolbar, nCommand, size);
    case ID_LABEL_STYLE_PICKER:
        return MakeToolbarStylePicker<CLabelStyleToolbarPicker>(pToolbar, nCommand, size);
    // The style bar's headers open their palettes to the right of the bar.
    case ID_STYLE_BAR_FIG_HEADER:
        return MakeToolbarStylePicker<CFigStyleBarPicker>(pToolbar, nCommand, size, 1);
    case ID_STYLE_BAR_CON_HEADER:
        return MakeToolbarStylePicker<CConStyleBarPicker>(pToolbar, nCommand, size, 1);
    case ID_STYLE_BAR_LABEL_HEADER:
        return MakeToolbarStylePicker<CLabelStyleBarPicker>(pToolbar, nCommand, size, 1);
    default:
        return nullptr;
    }
}

void RegisterStyleToolbarPickers()
{
    // Each command here needs a case in MakeStyleToolbarPicker, or its maker gives null. The casts
    // are there because a braced list in a range loop must have a single element type.
    for (UINT nCommand : {ID_FIG_STYLE_PICKER, ID_CON_STYLE_PICKER, ID_LABEL_STYLE_PICKER,
                          (UINT)ID_STYLE_BAR_FIG_HEADER, (UINT)ID_STYLE_BAR_CON_HEADER,
                          (UINT)ID_STYLE_BAR_LABEL_HEADER})
        SetToolbarPickerMaker(nCommand, MakeStyleToolbarPicker);
}
