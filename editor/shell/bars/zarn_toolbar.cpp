/*
 * Keeps a toolbar as a list of command numbers with 0 as separator, and turns that list into the
 * controls and image buttons of a wxToolBar. CreateZarnToolBar fills the layout from the profile
 * or the defaults, then Setup loads the image strip and makes one toolkit item for each layout
 * entry. Edits to the layout change only the list; Rebuild runs Setup again to bring the window
 * into line. Positions in m_images and m_toolEntries belong to the layout of the last Setup, and
 * the hit tests and gap positions for inserting entries rest on them.
 */
#include "editor/shell/bars/zarn_toolbar.h"

#include "editor/shell/bars/zarn_style_bar.h"

#include "editor/model/common/zarn_settings.h"
#include "editor/resources/bitmap_resources.h"
#include "editor/shell/bars/customize_sheet.h"
#include "editor/shell/common/settings_store.h"
#include "editor/shell/bars/toolbar_pickers.h"
#include "editor/shell/frame/update_rules.h"
#include "editor/shell/view/zarn_view.h"
#include "platform/gdi/dc/dc.h"
#include "platform/gdi/dc/gdi_objects.h"
#include "platform/ui/resources/sys_colors.h"
#include "platform/ui/toolkit/toolbar_items.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <wx/combobox.h>
#include <wx/fontenum.h>
#include <wx/stattext.h>

// The position of a command here is the position of its picture in the image strip, so entries
// can't be reordered without the bitmap. A command listed twice in a row has two pictures: 33072
// stands at 14 and 15, and SetCommandImage switches between such a pair.
const UINT g_toolbarCommandTable[kToolbarTableSize] = {
    57600, 57601, 57603, 57635, 57634, 57637, 57607, 57666, 36500, 36503, 36501, 36502, 36517,
    36518, 33072, 33072, 33083, 36505, 36506, 36507, 36508, 36509, 36510, 32771, 32773, 36531,
    36532, 36499, 36498, 36497, 36496, 36494, 36495, 36533, 36534, 36535, 36536, 32770, 32769,
    36538, 33035, 33029, 33034, 33073, 33073, 32791, 36557, 36556, 32785, 32795, 32796, 33036,
    36492, 36491, 36504, 36520, 36521, 32831, 36561, 36561, 32779, 32775, 32776, 36493, 36562,
    36563, 36564, 57643, 57632, 32818, 32819, 32821, 32820, 40006, 36565, 36567, 36566, 36523,
    36524, 32768, 36560, 57609, 33027, 33028, 32780, 32778, 33039, 33064, 33123, 57648, 32787,
    36559, 32807, 32808, 32810, 40009, 33190, 33191, 33192, 33193, 33194, 33195};

const std::vector<int>& DefaultStdToolbarLayout()
{
    static const std::vector<int> ids = {57600, 57601, 57603, 57607, 57666, 0,     57632, 57635,
                                         57634, 57637, 33035, 57643, 0,     36500, 36503, 36501,
                                         36504, 0,     36502, 36517, 36518, 36520, 36521, 0,
                                         32779, 0,     33073, 32791, 32785, 0,     32770, 32769};
    return ids;
}

const std::vector<int>& DefaultPropertyBarLayout()
{
    static const std::vector<int> ids = {36561, 0,     32775, 0,     32776, 0,     36531,
                                         36532, 36533, 0,     36562, 36563, 36564, 0,
                                         36499, 36497, 36498, 36491, 36492, 36496, 36493,
                                         0,     32818, 32819, 33027, 33028, 36494};
    return ids;
}

// Returns the first match, so a command listed twice gives its first picture. A null table or an
// unlisted command gives -1.
int ImageIndexOfCommand(UINT nCommand, const UINT* pTable, int nTableSize)
{
    for (int i = 0; pTable && i < nTableSize; ++i)
        if (pTable[i] == nCommand) return i;
    return -1;
}

// A width above 0 also marks the command as a control instead of an image button: Setup and
// GetControl both branch on it. A new control command therefore needs a case here.
int ToolbarControlWidth(UINT nCommand)
{
    switch (nCommand)
    {
    case 32775:
        return 175;
    case 32776:
        return 45;
    case 32779:
        return 60;
    case 36497:
    case 36498:
    case 36496:
    case 36499:
    case 36491:
    case 36492:
    case 36562:
    case 36563:
    case 36564:
        return 27;
    case 36493:
        return 60;
    case 36565:
        return 47;
    case 36567:
        return 67;
    case 36566:
        return 81;
    default:
        return 0;
    }
}

// ---- layout rules ----

int CToolbarLayout::Find(UINT nCommand) const
{
    for (int i = 0; i < Count(); ++i)
        if ((UINT)m_ids[(size_t)i] == nCommand) return i;
    return -1;
}

// The old entries are cleared first, so pIds must not point into this layout's own m_ids. Null or
// a count of 0 leaves the layout empty, and entries beyond kMaxToolbarEntries are dropped.
void CToolbarLayout::Assign(const int* pIds, int nCount)
{
    m_ids.clear();
    if (!pIds || nCount <= 0) return;
    m_ids.assign(pIds, pIds + std::min(nCount, kMaxToolbarEntries));
}

// A position equal to Count() appends. A command may stand in the layout only once, while 0 may
// repeat. In {57600, 0, 57601}, inserting 57601 at 2 succeeds without a change, but at 0 it fails;
// moving a command means removing it first.
bool CToolbarLayout::InsertCommand(UINT nCommand, int nPos)
{
    if (nPos < 0 || nPos > Count()) return false;
    if (nPos < Count() && (UINT)m_ids[(size_t)nPos] == nCommand) return true;
    if ((nCommand != 0 && Find(nCommand) >= 0) || Count() >= kMaxToolbarEntries) return false;
    m_ids.insert(m_ids.begin() + nPos, (int)nCommand);
    return true;
}

// pAdjust is a position the caller wants to keep on the same entry. Removing entry 2 turns a kept
// 5 into 4; removing entry 5 itself leaves 5, which then names the entry that followed.
bool CToolbarLayout::RemoveAt(int nPos, int* pAdjust)
{
    if (nPos < 0 || nPos >= Count()) return false;
    m_ids.erase(m_ids.begin() + nPos);
    if (pAdjust && nPos < *pAdjust) --*pAdjust;
    return true;
}

// Separators left side by side or at an end by the removal go as well. Removing 57601 from {57600,
// 0, 57601, 0, 57603} gives {57600, 0, 57603}, and a kept position of 4 goes to 3 and then 2,
// still on 57603.
bool CToolbarLayout::RemoveCommand(UINT nCommand, int* pAdjust)
{
    const int nPos = Find(nCommand);
    if (nCommand == 0 || nPos < 0) return false;
    RemoveAt(nPos, pAdjust);
    CompactSeparators(pAdjust);
    return true;
}

// Refuses the front of the layout and a place right after another separator. A position equal to
// Count() is accepted, and that trailing separator lasts until the next CompactSeparators.
bool CToolbarLayout::InsertSeparator(int nPos)
{
    if (nPos <= 0 || nPos > Count() || Count() >= kMaxToolbarEntries) return false;
    if (m_ids[(size_t)nPos - 1] == 0) return false;
    m_ids.insert(m_ids.begin() + nPos, 0);
    return true;
}

// nPos names the entry after the separator, not the separator: in {57600, 0, 57601} it takes 2 to
// remove entry 1. A separator at the very end can't be reached this way.
bool CToolbarLayout::RemoveSeparator(int nPos)
{
    if (nPos < 1 || nPos > Count() - 1 || m_ids[(size_t)nPos - 1] != 0) return false;
    m_ids.erase(m_ids.begin() + nPos - 1);
    return true;
}

// Trims the end, then the front, then reduces each inner run to its first separator. A layout of
// separators alone ends up empty, which is why both trimming loops test Count() before looking at
// an end.
int CToolbarLayout::CompactSeparators(int* pAdjust)
{
    int nRemoved = 0;
    while (Count() > 0 && m_ids.back() == 0)
    {
        RemoveAt(Count() - 1, pAdjust);
        ++nRemoved;
    }
    while (Count() > 0 && m_ids.front() == 0)
    {
        RemoveAt(0, pAdjust);
        ++nRemoved;
    }
    // After a removal i stays put, because the next entry has moved into its place and must be
    // compared too.
    for (int i = 1; i < Count();)
    {
        if (m_ids[(size_t)i] == 0 && m_ids[(size_t)i - 1] == 0)
        {
            RemoveAt(i, pAdjust);
            ++nRemoved;
        }
        else
            ++i;
    }
    return nRemoved;
}

// A label picker anywhere in the layout counts as the pickers being there already. With L, F and K
// for the three pickers and X for the next entry, {collapse, 0, X} becomes {collapse, 0, L, 0, F,
// 0, K, 0, X}.
bool CToolbarLayout::AddStylePickers()
{
    const int p = Find(ID_COLLAPSE_STYLE_BAR);
    if (p < 0 || Find(ID_LABEL_STYLE_PICKER) >= 0) return false;
    // Each picker goes after the separator that follows the one before it
    // (the collapse button first), and is followed by a separator of its
    // own. A collapse button at the end of the layout gets all three as
    // well.
    int nPos = p + 1;
    for (UINT nPicker : {ID_LABEL_STYLE_PICKER, ID_FIG_STYLE_PICKER, ID_CON_STYLE_PICKER})
    {
        // An existing separator is reused. Room is tested before each single insertion, so a
        // layout that fills up keeps what was inserted so far and never exceeds
        // kMaxToolbarEntries.
        if (!IsSeparatorAt(nPos))
        {
            if (Count() >= kMaxToolbarEntries) break;
            m_ids.insert(m_ids.begin() + nPos, 0);
        }
        ++nPos;
        if (Find(nPicker) >= 0) continue;
        if (Count() >= kMaxToolbarEntries) break;
        m_ids.insert(m_ids.begin() + nPos, (int)nPicker);
        ++nPos;
    }
    // The closing separator is added only when an entry follows, so the layout doesn't end in one.
    if (!IsSeparatorAt(nPos) && nPos < Count() && Count() < kMaxToolbarEntries)
        m_ids.insert(m_ids.begin() + nPos, 0);
    return true;
}

// Undoes AddStylePickers as long as the pickers still stand in its order behind the collapse
// button and its separator; the first entry that differs ends the loop.
bool CToolbarLayout::RemoveStylePickers()
{
    const int p = Find(ID_COLLAPSE_STYLE_BAR);
    if (p < 0 || p == Count() - 1 || !IsSeparatorAt(p + 1)) return false;
    bool bChanged = false;
    for (UINT nPicker : {ID_LABEL_STYLE_PICKER, ID_FIG_STYLE_PICKER, ID_CON_STYLE_PICKER})
    {
        // Each picker is looked for at the same place, p + 2: removing one leaves two adjacent
        // separators, and the compaction that joins them moves the next picker there.
        if (p + 2 >= Count() || (UINT)m_ids[(size_t)p + 2] != nPicker) break;
        RemoveAt(p + 2);
        CompactSeparators();
        bChanged = true;
    }
    return bChanged;
}

// A stored count of 0 is treated as no layout. On failure the caller's layout is untouched, so the
// defaults can be put in.
bool LoadToolbarLayout(const CAppProfile& profile, UINT nToolbarId, CToolbarLayout& layout)
{
    int ids[kMaxToolbarEntries];
    int nCount = 0;
    if (!ReadToolbarLayout(profile, nToolbarId, ids, nCount) || nCount <= 0) return false;
    layout.Assign(ids, nCount);
    return true;
}

BOOL SaveToolbarLayout(CAppProfile& profile, UINT nToolbarId, const CToolbarLayout& layout)
{
    return WriteToolbarLayout(profile, nToolbarId, layout.m_ids.data(), layout.Count());
}

// ---- the toolbar window ----

namespace
{

// The strip as an image: a packed DIB of 24 bits (bottom-up rows padded to
// four bytes) or of 32 bits.
wxImage* StripFromDib(const BYTE* pDib, size_t nBytes)
{
    if (!pDib || nBytes < 40) return nullptr;
    // Fields are copied bytewise because the resource data need not be aligned for a 32-bit read.
    auto rd32 = [&](size_t off)
    {
        uint32_t v;
        std::memcpy(&v, pDib + off, 4);
        return v;
    };
    const uint32_t nHeader = rd32(0);
    const int32_t w = (int32_t)rd32(4);
    const int32_t hRaw = (int32_t)rd32(8);
    uint16_t nBits;
    std::memcpy(&nBits, pDib + 14, 2);
    const uint32_t nClrUsed = rd32(32);
    if (w <= 0 || hRaw == 0 || (nBits != 24 && nBits != 32) || nHeader < 40) return nullptr;
    const int h = hRaw < 0 ? -hRaw : hRaw;
    // Rounds a row up to a multiple of four bytes: 17 pixels of 24 bits take 51 bytes, stored as
    // 52.
    const size_t nStride = ((size_t)w * nBits / 8 + 3) & ~(size_t)3;
    const size_t nOff = nHeader + (size_t)nClrUsed * 4;
    if (nOff + nStride * (size_t)h > nBytes) return nullptr;
    auto* pImg = new wxImage(w, h);
    for (int y = 0; y < h; ++y)
    {
        // A positive height means the bottom row is stored first, so with 16 rows image row 0 is
        // read from stored row 15. A negative height means top-down storage.
        const BYTE* row = pDib + nOff + nStride * (size_t)(hRaw > 0 ? h - 1 - y : y);
        for (int x = 0; x < w; ++x)
        {
            const BYTE* px = row + (size_t)x * (nBits / 8);
            // The pixels are stored blue, green, red, hence the reversed order. The fourth byte of
            // a 32-bit pixel is ignored.
            pImg->SetRGB(x, y, px[2], px[1], px[0]);
        }
    }
    return pImg;
}

// Room for an editable box's drop-down button and the padding around its text.
constexpr int kComboButtonRoom = 56;

bool IsComboCommand(UINT nCommand)
{
    return nCommand == ID_FONT_NAME_COMBO || nCommand == ID_FONT_SIZE_COMBO ||
           nCommand == ID_ZOOM_COMBO;
}

} // namespace

CZarnToolBar::CZarnToolBar(wxWindow* pParent, UINT nId)
    : wxToolBar(pParent, WxIdOfCommand(nId), wxDefaultPosition, wxDefaultSize,
                wxTB_HORIZONTAL | wxTB_FLAT | wxTB_NODIVIDER)
{
    // A right-button press opens the bars' menu, as on the style bar.
    Bind(wxEVT_RIGHT_DOWN,
         [this](wxMouseEvent& event)
         {
             const wxPoint pt = ClientToScreen(event.GetPosition());
             ShowBarsContextMenu(this, CPoint(pt.x, pt.y));
         });
}

CZarnToolBar::~CZarnToolBar()
{
    // The strip is owned by the bar. The pickers in m_pickers are plain pointers and are not
    // deleted here.
    delete m_pStrip;
}

// An index outside the strip falls back to the first picture. With cells 16 wide, index 3 covers
// columns 48 to 63 and needs a strip at least 64 wide. Setup loads the strip before it asks for a
// cell.
wxBitmap CZarnToolBar::CellImage(int nIndex) const
{
    const int cx = m_sizeImage.x, cy = m_sizeImage.y;
    if (!m_pStrip || nIndex < 0 || (nIndex + 1) * cx > m_pStrip->GetWidth()) nIndex = 0;
    wxImage cell =
        m_pStrip->GetSubImage(wxRect(nIndex * cx, 0, cx, std::min(cy, m_pStrip->GetHeight())));
    return wxBitmap(cell);
}

// A null pIds keeps the layout already in place, which is how a bar is filled beforehand or
// rebuilt unchanged. False comes back for bad arguments, an unusable bitmap or a failing picker
// factory.
bool CZarnToolBar::Setup(const int* pIds, int nCount, UINT nBitmapId, const UINT* pTable,
                         int nTableSize, const wxSize& sizeButton, const wxSize& sizeImage)
{
    if (nCount < 0 || nBitmapId == 0 || !pTable || nTableSize <= 0 || sizeButton.x <= 0 ||
        sizeButton.y <= 0 || sizeImage.x <= 0 || sizeImage.y <= 0)
        return false;
    if (pIds) m_layout.Assign(pIds, nCount);
    m_pTable = pTable;
    m_nTableSize = nTableSize;
    // The strip is loaded once; later calls keep it whatever nBitmapId they pass. The id is stored
    // only after success, so a failed load can be tried again.
    if (m_nBitmapId == 0)
    {
        const BYTE* pDib = nullptr;
        size_t nBytes = 0;
        if (!FindBitmapResource(nBitmapId, &pDib, &nBytes)) return false;
        m_pStrip = StripFromDib(pDib, nBytes);
        if (!m_pStrip) return false;
        m_nBitmapId = nBitmapId;
    }
    m_sizeButton = sizeButton;
    m_sizeImage = sizeImage;
    SetToolBitmapSize(sizeImage);

    // Dropped before ClearTools, which destroys the controls of the old tools and would leave
    // these pointers behind.
    m_pickers.clear();
    ClearTools();
    // Only image buttons get a picture index below; separators and controls stay at -1.
    m_images.assign((size_t)m_layout.Count(), -1);
    m_toolEntries.clear();
    for (int i = 0; i < m_layout.Count(); ++i)
    {
        const UINT nCommand = (UINT)m_layout.m_ids[(size_t)i];
        // The command's name is its tooltip and its help in the status bar.
        const wxString strHelp = wxString::FromUTF8(CustomizeCommandName(nCommand).GetString());
        if (nCommand == 0)
        {
            AddSeparator();
            m_toolEntries.push_back(i);
            continue;
        }
        if (IsComboCommand(nCommand))
        {
            // The font name box takes list choices only, while the other two accept typed text and
            // need wxTE_PROCESS_ENTER to report the Enter key.
            auto* pCombo = new wxComboBox(
                this, WxIdOfCommand(nCommand), wxEmptyString, wxDefaultPosition,
                wxSize(ToolbarControlWidth(nCommand), -1), 0, nullptr,
                nCommand == ID_FONT_NAME_COMBO ? wxCB_DROPDOWN | wxCB_READONLY | wxCB_SORT
                                               : wxCB_DROPDOWN | wxTE_PROCESS_ENTER);
            if (nCommand == ID_ZOOM_COMBO)
                for (int z : ZarnSettings().Zoom)
                    pCombo->Append(wxString::Format("%d%%", z));
            else if (nCommand == ID_FONT_NAME_COMBO)
            {
                // The font families, and one empty item for a mixed selection.
                wxArrayString faces = wxFontEnumerator::GetFacenames();
                faces.Sort();
                pCombo->Append(wxString());
                pCombo->Append(faces);
            }
            else if (nCommand == ID_FONT_SIZE_COMBO)
                for (int s : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
                    pCombo->Append(wxString::Format("%d", s));
            // The editable boxes are at least wide enough for their widest
            // text beside the toolkit's drop-down button.
            if (nCommand != ID_FONT_NAME_COMBO)
            {
                // A slot of 60 with text 40 wide gives max(60, 40 + 56) = 96.
                const int nText =
                    pCombo->GetTextExtent(nCommand == ID_ZOOM_COMBO ? " 1000%" : "128").x;
                const int nWidth =
                    std::max(ToolbarControlWidth(nCommand), nText + kComboButtonRoom);
                pCombo->SetMinSize(wxSize(nWidth, -1));
                pCombo->SetSize(wxSize(nWidth, -1));
            }
            // Every Setup makes new boxes, so after a Rebuild they are disabled again until
            // someone enables them.
            pCombo->Disable();
            pCombo->SetToolTip(strHelp);
            AddControl(pCombo, strHelp);
            m_toolEntries.push_back(i);
            continue;
        }
        if (ToolbarControlWidth(nCommand) > 0)
        {
            // The installed factory's picker, else an empty gap of the slot's
            // width that has no command id.
            const wxSize size(ToolbarControlWidth(nCommand), m_sizeButton.y);
            IToolbarPicker* pPicker = nullptr;
            // When the factory fails, the bar is realized with the entries made so far and the
            // call fails. Having no factory, or one that succeeds without a picker, leads to the
            // empty gap instead.
            if (const ToolbarPickerFactory& make = GetToolbarPickerFactory();
                make && !make(this, nCommand, size, pPicker))
            {
                Realize();
                return false;
            }
            wxControl* pWnd = pPicker ? pPicker->GetWindow() : nullptr;
            if (pWnd)
                m_pickers.emplace_back(nCommand, pPicker);
            else
                pWnd = new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition, size,
                                        wxST_NO_AUTORESIZE);
            pWnd->SetMinSize(size);
            pWnd->SetSize(size);
            // A tooltip the picker has set for itself is kept.
            if (!pWnd->GetToolTip()) pWnd->SetToolTip(strHelp);
            AddControl(pWnd, strHelp);
            m_toolEntries.push_back(i);
            continue;
        }
        int nImage = ImageIndexOfCommand(nCommand, m_pTable, m_nTableSize);
        // A command without a picture of its own shows the first one.
        if (nImage < 0) nImage = 0;
        m_images[(size_t)i] = nImage;
        AddTool(WxIdOfCommand(nCommand), wxEmptyString, CellImage(nImage), wxNullBitmap,
                IsTickCommand(nCommand) ? wxITEM_CHECK : wxITEM_NORMAL, strHelp, strHelp);
        m_toolEntries.push_back(i);
    }
    // Command events from the child boxes travel up to their parent, so the bar can handle them
    // for all its boxes.
    Bind(wxEVT_TEXT_ENTER, &CZarnToolBar::OnComboEnter, this);
    Bind(wxEVT_COMBOBOX, &CZarnToolBar::OnComboSelect, this);
    return Realize();
}

// Works only after a successful Setup, whose bitmap, table and sizes it reuses. Buttons return to
// their first picture, so a variant chosen with SetCommandImage has to be set again.
bool CZarnToolBar::Rebuild(const int* pIds, int nCount)
{
    if (m_nBitmapId == 0) return false;
    Freeze();
    const bool bOk = Setup(pIds, pIds ? nCount : m_layout.Count(), m_nBitmapId, m_pTable,
                           m_nTableSize, m_sizeButton, m_sizeImage);
    Thaw();
    Refresh();
    return bOk;
}

// A nonzero variant takes the picture after the command's first one, which suits only commands
// listed twice in the table: 33073 gives 43 for variant 0 and 44 otherwise. The layout must be the
// one last set up, since nPos indexes m_images.
void CZarnToolBar::SetCommandImage(UINT nCommand, int nVariant)
{
    const int nPos = m_layout.Find(nCommand);
    const int nFirst = ImageIndexOfCommand(nCommand, m_pTable, m_nTableSize);
    if (nPos < 0 || nFirst < 0 || m_images.empty()) return;
    const int nImage = nFirst + (nVariant ? 1 : 0);
    if (m_images[(size_t)nPos] == nImage) return;
    m_images[(size_t)nPos] = nImage;
    SetToolNormalBitmap(WxIdOfCommand(nCommand), CellImage(nImage));
}

int CZarnToolBar::GetCommandImage(UINT nCommand) const
{
    const int nPos = m_layout.Find(nCommand);
    return nPos < 0 || (size_t)nPos >= m_images.size() ? -1 : m_images[(size_t)nPos];
}

// Null for image buttons, for commands not in the layout and for a slot holding an empty gap,
// whose window doesn't carry the command's id.
wxWindow* CZarnToolBar::GetControl(UINT nCommand) const
{
    if (ToolbarControlWidth(nCommand) <= 0 || m_layout.Find(nCommand) < 0) return nullptr;
    return FindWindow((long)WxIdOfCommand(nCommand));
}

wxComboBox* CZarnToolBar::GetComboBox(UINT nCommand) const
{
    if (!IsComboCommand(nCommand)) return nullptr;
    return wxDynamicCast(FindWindow((long)WxIdOfCommand(nCommand)), wxComboBox);
}

IToolbarPicker* CZarnToolBar::GetPicker(UINT nCommand) const
{
    for (const auto& [nId, pPicker] : m_pickers)
        if (nId == nCommand) return pPicker;
    return nullptr;
}

// With bRebuild false only the layout changes; the caller must then call Rebuild before tools,
// pictures and entry positions agree again.
bool CZarnToolBar::AddStylePickers(bool bRebuild)
{
    const bool bChanged = m_layout.AddStylePickers();
    if (bChanged && bRebuild) Rebuild();
    return bChanged;
}

bool CZarnToolBar::RemoveStylePickers(bool bRebuild)
{
    const bool bChanged = m_layout.RemoveStylePickers();
    if (bChanged && bRebuild) Rebuild();
    return bChanged;
}

// Gives one rectangle per layout entry, in client coordinates. The toolkit's items are matched
// through m_toolEntries, so differing counts mean failure, with every rectangle left empty.
bool CZarnToolBar::GetEntryRects(std::vector<RECT>& rects) const
{
    rects.assign((size_t)m_layout.Count(), RECT{0, 0, 0, 0});
    std::vector<RECT> items;
    if (!GetToolbarItemRects(const_cast<CZarnToolBar&>(*this), items) ||
        items.size() != m_toolEntries.size())
        return false;
    for (size_t i = 0; i < items.size(); ++i)
        if (m_toolEntries[i] >= 0 && m_toolEntries[i] < m_layout.Count())
            rects[(size_t)m_toolEntries[i]] = items[i];
    return true;
}

CRect CZarnToolBar::CommandRect(UINT nCommand) const
{
    std::vector<RECT> rects;
    // Command 0 is ruled out here, as Find would return the first separator.
    const int nPos = nCommand ? m_layout.Find(nCommand) : -1;
    if (nPos < 0 || !GetEntryRects(rects)) return CRect(0, 0, 0, 0);
    return CRect(rects[(size_t)nPos]);
}

// The result 0 covers a separator, a point outside the entries and a failed lookup alike.
UINT CZarnToolBar::CommandAt(CPoint ptScreen) const
{
    std::vector<RECT> rects;
    if (!GetEntryRects(rects)) return 0;
    const wxPoint pt = ScreenToClient(wxPoint(ptScreen.x, ptScreen.y));
    for (size_t i = 0; i < rects.size(); ++i)
        if (CRect(rects[i]).PtInRect(CPoint(pt.x, pt.y))) return (UINT)m_layout.m_ids[i];
    return 0;
}

// Gaps run from 0 to Count(), one more than the entries. For entries spanning 0 to 27, 27 to 35
// and 35 to 62, gap 1 is at 27 and gap 3 at 62. An empty layout gives 0, and -1 means a bad
// position or no rectangles.
int CZarnToolBar::GapX(int nPos) const
{
    const int nCount = m_layout.Count();
    if (nPos < 0 || nPos > nCount) return -1;
    if (nCount == 0) return 0;
    std::vector<RECT> rects;
    if (!GetEntryRects(rects)) return -1;
    // An entry the toolkit does not show (an empty slot, one in the overflow
    // menu) has its gap where the shown entries before it end.
    int x = 0;
    for (int i = 0; i < nPos; ++i)
        if (!CRect(rects[(size_t)i]).IsRectEmpty()) x = rects[(size_t)i].right;
    if (nPos < nCount && !CRect(rects[(size_t)nPos]).IsRectEmpty()) x = rects[(size_t)nPos].left;
    return x;
}

int CZarnToolBar::NearestGap(int xScreen) const
{
    const int x = ScreenToClient(wxPoint(xScreen, 0)).x;
    int nBest = -1, nBestDistance = 0;
    for (int nPos = 0; nPos <= m_layout.Count(); ++nPos)
    {
        const int xGap = GapX(nPos);
        if (xGap < 0) return -1;
        const int nDistance = std::abs(xGap - x);
        // The strict comparison keeps the left gap on a tie: with gaps at 27 and 35, x = 31 picks
        // the one at 27.
        if (nBest < 0 || nDistance < nBestDistance)
        {
            nBest = nPos;
            nBestDistance = nDistance;
        }
    }
    return nBest;
}

void CZarnToolBar::OnComboEnter(wxCommandEvent& event)
{
    if (CommandOfWxId(event.GetId()) == ID_ZOOM_COMBO)
        ZoomComboEnter(event.GetString().utf8_str());
    else
        event.Skip();
}

void CZarnToolBar::OnComboSelect(wxCommandEvent& event)
{
    if (CommandOfWxId(event.GetId()) == ID_ZOOM_COMBO)
        ZoomComboSelChange(event.GetString().utf8_str());
    else
        event.Skip();
}

// Erasing needs the same rectangle and the same button face colour as the first drawing; the right
// edge is not used.
void DrawInsertCaret(CDC& dc, const RECT& rcCaret)
{
    // Every pixel is drawn once, so a second drawing takes the caret away
    // again: the bar's two columns between the strokes, then the strokes.
    CPen pen(PS_SOLID, 1, GetSysColor(COLOR_BTNFACE));
    CPen* pOldPen = dc.SelectObject(&pen);
    const int nOldRop = dc.SetROP2(R2_XORPEN);
    const int l = rcCaret.left, t = rcCaret.top, b = rcCaret.bottom;
    // LineTo leaves out its end point. For left 10, top 0 and bottom 26 the columns 10 and 11
    // cover rows 1 to 24, and the strokes cover x 7 to 14 in rows 0 and 25, so no pixel is
    // inverted twice.
    for (int x = l; x < l + 2; ++x)
    {
        dc.MoveTo(x, t + 1);
        dc.LineTo(x, b - 1);
    }
    for (int y : {t, b - 1})
    {
        dc.MoveTo(l - 3, y);
        dc.LineTo(l + 2 + 3, y);
    }
    dc.SetROP2(nOldRop);
    dc.SelectObject(pOldPen);
}

// Any id other than ID_STD_TOOLBAR gets the property bar's defaults. Returns null when Setup
// fails, after destroying the window.
CZarnToolBar* CreateZarnToolBar(wxWindow* pFrame, UINT nId, const CAppProfile* pProfile)
{
    auto* pBar = new CZarnToolBar(pFrame, nId);
    CToolbarLayout& layout = pBar->GetLayout();
    if (!pProfile || !LoadToolbarLayout(*pProfile, nId, layout))
    {
        const std::vector<int>& def =
            nId == ID_STD_TOOLBAR ? DefaultStdToolbarLayout() : DefaultPropertyBarLayout();
        layout.Assign(def.data(), (int)def.size());
    }
    // Null is passed because the layout is already filled, and Assign would clear its own source.
    if (!pBar->Setup(nullptr, layout.Count(), IDB_TOOLBAR, g_toolbarCommandTable, kToolbarTableSize,
                     wxSize(27, 26), wxSize(kToolbarCellSize, kToolbarCellSize)))
    {
        pBar->Destroy();
        return nullptr;
    }
    // This comes after Setup since the rebuild needs the loaded strip. A stored layout that
    // already has the label picker is left as it is.
    if (ZarnSettings().CollapsedStyleBar && ZarnSettings().AutoStyleButtons)
        pBar->AddStylePickers(true);
    return pBar;
}
