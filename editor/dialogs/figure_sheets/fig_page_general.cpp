// The General page of the figure and label sheets.
#include "editor/dialogs/figure_sheets/fig_page_general.h"

#include "editor/dialogs/pickers/color_picker.h"
#include "editor/dialogs/common/ddx_helpers.h"
#include "editor/dialogs/figure_sheets/fig_sheet.h"
#include "editor/dialogs/common/message_dialogs.h"
#include "editor/dialogs/pickers/style_pickers.h"
#include "editor/dialogs/pickers/symbol_gallery_dlg.h"
#include "editor/dialogs/pickers/value_pickers.h"
#include "editor/geometry/geometry_helpers.h"
#include "editor/model/attributes/behavior_flags.h"
#include "editor/model/style_edits/doc_styles.h"
#include "editor/model/styles/fig_symbols_library.h"
#include "editor/model/symbols/figure_symbol.h"
#include "editor/model/common/general_utils.h"
#include "editor/model/common/string_helpers.h"
#include "editor/model/styles/symbol_items.h"
#include "editor/model/styles/styles_library.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/render/pictures/picture.h"
#include "editor/shell/frame/ui_helpers.h"
#include "editor/shell/view/zarn_view.h"
#include "platform/base/paths.h"
#include "platform/base/string_table.h"
#include "platform/ui/desktop/clipboard.h"
#include "platform/ui/messages/msgbox_types.h"
#include "platform/ui/resources/sys_colors.h"

#include <cstring>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/clipbrd.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/menu.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace
{
// Ids of the texts this page looks up at run time. All but IDS_FIRST_LINE_WIDTH get a fallback
// text in RegisterGeneralPageStrings; that one is only handed to the line width picker.
enum : UINT
{
    IDS_NO_CATEGORY = 412,
    IDS_WIDTH_RANGE = 472,
    IDS_LEFT_RANGE = 475,
    IDS_TOP_RANGE = 476,
    IDS_BORDER_WIDTH_RANGE = 479,
    // A number of its own: 471 is the connector sheet's flow-spacing message.
    IDS_HEIGHT_RANGE = 20471,
    IDS_FIGURE_STYLE = 510,
    IDS_NONE_STYLE = 518,
    IDS_DEFAULT_DIMENSIONS = 640,
    IDS_DIMENSIONS = 655,
    IDS_BIND_DIFFERS = 645,
    IDS_FIRST_LINE_WIDTH = 35760,
};

// Upper limit of the height and width boxes, in document units: at 256 units to the inch, 25600 is
// 100 inches.
constexpr int kMaxSize = 25600;
constexpr int kDataEmptyEntry = -2;

void RegisterGeneralPageStrings()
{
    // The constructor calls this for every page object, but the table needs filling only once per
    // process.
    static bool s_bDone = false;
    if (s_bDone) return;
    s_bDone = true;
    const std::pair<UINT, const char*> texts[] = {
        {IDS_NO_CATEGORY, "(no category)"},
        {IDS_WIDTH_RANGE, "Enter a valid width between %s and %s"},
        {IDS_LEFT_RANGE, "Enter a valid left position between %s and %s"},
        {IDS_TOP_RANGE, "Enter a valid top position between %s and %s"},
        {IDS_BORDER_WIDTH_RANGE, "Enter a valid border width between %s and %s"},
        {IDS_HEIGHT_RANGE, "Enter a valid height between %s and %s"},
        {IDS_FIGURE_STYLE, "Figure Style"},
        {528, "Unable to paste from the clipboard"},
        {IDS_NONE_STYLE, "<none>"},
        {IDS_DEFAULT_DIMENSIONS, "Default Dimensions"},
        {IDS_DIMENSIONS, "Dimensions"},
        {IDS_BIND_DIFFERS, "The properties for this object differ from the base style.  With "
                           "'Bind' set they will update when you next change the style. Would you "
                           "like to update them now instead?"},
    };
    // A text that is already in the string table wins; only a null or empty one is replaced by the
    // English text above.
    for (const auto& [id, text] : texts)
        if (const char* p = LoadStringText(id); !p || !*p) RegisterString(id, text);
}

wxString Wx(const CString& s)
{
    return wxString::FromUTF8(s.GetString());
}

wxString Wx(UINT nId)
{
    return wxString::FromUTF8(LoadStringText(nId));
}

// Takes a bitmap if the clipboard has one and a metafile otherwise, and returns null if it has
// neither or cannot be opened. The clipboard is closed again on both paths that opened it.
HGLOBAL ClipboardPicture(int& nType, int& nWidth, int& nHeight)
{
    if (!OpenClipboard(nullptr)) return nullptr;
    HGLOBAL h = GetGraphicFromClipboard(CF_DIB, nType, nWidth, nHeight);
    if (!h) h = GetGraphicFromClipboard(CF_ENHMETAFILE, nType, nWidth, nHeight);
    CloseClipboard();
    return h;
}

// Asks only which formats are offered, without opening the clipboard, so DoDataExchange can call
// it on each load to decide whether the clipboard button is enabled. It looks for the same two
// formats that ClipboardPicture reads.
BOOL ClipboardHasPicture()
{
    return IsClipboardFormatAvailable(CF_DIB) || IsClipboardFormatAvailable(CF_ENHMETAFILE);
}
} // namespace

// The strings are registered here because OnInitDialog and the exchange load them by id later. The
// two clipboard functions are kept in members so that others can be put in their place.
CFTabGeneral::CFTabGeneral() : CSheetPage("General")
{
    RegisterGeneralPageStrings();
    m_clipboardPicture = ClipboardPicture;
    m_clipboardHasPicture = ClipboardHasPicture;
}

// The cast is unchecked, so the page must be put into a CFTabSheet and no other kind of sheet. The
// methods below use the result without a null test.
CFTabSheet* CFTabGeneral::Sheet() const
{
    return static_cast<CFTabSheet*>(GetSheet());
}

// Lays out the controls for every mode of the sheet, figure or label, style or properties;
// DoDataExchange later hides those that do not apply. The placeholder buttons reserve the places
// and ids under which OnInitDialog creates the pickers.
void CFTabGeneral::CreateControls()
{
    auto* pTop = new wxBoxSizer(wxVERTICAL);
    // The gap is measured in dialog units, so the spacing grows with the dialog's font.
    const int g = DialogUnitsToPixelsX(this, 3);
    auto label = [this](int nId, const char* pszText)
    { return new wxStaticText(this, nId, wxString::FromUTF8(pszText)); };
    auto placeholder = [this](int nId, const char* pszText, int nWidthDU, int nHeightDU)
    {
        return new wxButton(
            this, nId, wxString::FromUTF8(pszText), wxDefaultPosition,
            wxSize(DialogUnitsToPixelsX(this, nWidthDU), DialogUnitsToPixelsY(this, nHeightDU)));
    };

    // The based-on style (properties) or description and category (styles).
    auto* pHead = new wxFlexGridSizer(3, g, g);
    // The middle column holds the boxes and takes the spare width; labels and picker keep their
    // own.
    pHead->AddGrowableCol(1);
    pHead->Add(label(IDC_GEN_BASED_ON_LABEL, "&Based on style:"), 0, wxALIGN_CENTER_VERTICAL);
    m_pBasedOn = new wxComboBox(this, IDC_GEN_BASED_ON, wxEmptyString, wxDefaultPosition,
                                wxDefaultSize, 0, nullptr, wxCB_DROPDOWN | wxCB_READONLY);
    pHead->Add(m_pBasedOn, 1, wxEXPAND);
    pHead->Add(placeholder(IDC_GEN_STYLE_PICKER, "Styles", 50, 13));
    pHead->Add(label(IDC_GEN_DESCRIPTION_LABEL, "&Description:"), 0, wxALIGN_CENTER_VERTICAL);
    auto* pDescription = new wxTextCtrl(this, IDC_GEN_DESCRIPTION);
    pDescription->SetMaxLength(80);
    pHead->Add(pDescription, 1, wxEXPAND);
    // The grid has three columns and this row only two controls. The empty cell fills the third,
    // or the next label would land at the end of this row.
    pHead->AddSpacer(0);
    pHead->Add(label(IDC_GEN_CATEGORY_LABEL, "Belongs to &category:"), 0, wxALIGN_CENTER_VERTICAL);
    m_pCategory = new wxComboBox(this, IDC_GEN_CATEGORY, wxEmptyString, wxDefaultPosition,
                                 wxDefaultSize, 0, nullptr, wxCB_DROPDOWN);
    m_pCategory->SetMaxLength(30);
    pHead->Add(m_pCategory, 1, wxEXPAND);
    pHead->AddSpacer(0);
    pTop->Add(pHead, 0, wxEXPAND | wxALL, g);

    auto* pBody = new wxBoxSizer(wxHORIZONTAL);
    auto* pLeft = new wxBoxSizer(wxVERTICAL);

    // Position and size.
    auto* pDims =
        new wxStaticBoxSizer(new wxStaticBox(this, IDC_GEN_DIMENSIONS, "Dimensions"), wxVERTICAL);
    auto* pDimGrid = new wxFlexGridSizer(4, g, g);
    // The -1 leaves the height to the control, so only the width is fixed, at 44 dialog units.
    auto edit = [this](int nId)
    {
        wxTextCtrl* p = MakeExchangeEdit(this, nId);
        p->SetMinSize(wxSize(DialogUnitsToPixelsX(this, 44), -1));
        return p;
    };
    pDimGrid->Add(label(IDC_GEN_LEFT_LABEL, "&Left:"), 0, wxALIGN_CENTER_VERTICAL);
    pDimGrid->Add(edit(IDC_GEN_LEFT));
    pDimGrid->Add(label(IDC_GEN_TOP_LABEL, "&Top:"), 0, wxALIGN_CENTER_VERTICAL);
    pDimGrid->Add(edit(IDC_GEN_TOP));
    pDimGrid->Add(label(IDC_GEN_HEIGHT_LABEL, "&Height:"), 0, wxALIGN_CENTER_VERTICAL);
    pDimGrid->Add(edit(IDC_GEN_HEIGHT));
    pDimGrid->Add(label(IDC_GEN_WIDTH_BOX_LABEL, "&Width:"), 0, wxALIGN_CENTER_VERTICAL);
    pDimGrid->Add(edit(IDC_GEN_WIDTH));
    pDims->Add(pDimGrid, 0, wxALL, g);
    pDims->Add(new wxButton(this, IDC_FROM_SELECTED, "&From Selected"), 0, wxALL, g);
    pLeft->Add(pDims, 0, wxEXPAND | wxALL, g);

    // Colours.
    auto* pColors = new wxBoxSizer(wxHORIZONTAL);
    pColors->Add(label(IDC_GEN_TEXT_COLOR_LABEL, "Text:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, g);
    pColors->Add(placeholder(IDC_GEN_TEXT_COLOR, "", 24, 13), 0, wxRIGHT, 2 * g);
    pColors->Add(label(IDC_GEN_BORDER_COLOR_LABEL, "Border:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT,
                 g);
    pColors->Add(placeholder(IDC_GEN_BORDER_COLOR, "", 24, 13), 0, wxRIGHT, 2 * g);
    pColors->Add(label(IDC_GEN_FILL_LABEL, "Fill:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, g);
    pColors->Add(placeholder(IDC_GEN_FILL_COLOR, "", 24, 13));
    pLeft->Add(pColors, 0, wxALL, g);

    // Border width and pattern.
    auto* pBorder =
        new wxStaticBoxSizer(new wxStaticBox(this, IDC_GEN_BORDER_GROUP, "Border"), wxHORIZONTAL);
    pBorder->Add(label(IDC_GEN_WIDTH_LABEL, "Width:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, g);
    pBorder->Add(placeholder(IDC_GEN_LINE_WIDTH, "", 30, 13), 0, wxRIGHT, g);
    wxTextCtrl* pWidthEdit = MakeExchangeEdit(this, IDC_GEN_LINE_WIDTH_EDIT);
    pWidthEdit->SetMinSize(wxSize(DialogUnitsToPixelsX(this, 36), -1));
    pBorder->Add(pWidthEdit, 0, wxALIGN_CENTER_VERTICAL);
    m_pSpin = MakeStepperSpin(this, IDC_GEN_LINE_WIDTH_SPIN);
    pBorder->Add(m_pSpin, 0, wxEXPAND | wxRIGHT, 2 * g);
    pBorder->Add(placeholder(IDC_GEN_PATTERN, "", 40, 13), 0, wxALIGN_CENTER_VERTICAL);
    pLeft->Add(pBorder, 0, wxEXPAND | wxALL, g);

    auto* pChecks = new wxGridSizer(2, g, 2 * g);
    pChecks->Add(new wxCheckBox(this, IDC_GEN_SHADOW, "&Drop shadow"));
    pChecks->Add(new wxCheckBox(this, IDC_GEN_BIND, "Bi&nd to style"));
    pChecks->Add(new wxCheckBox(this, IDC_GEN_IN_MENU, "In drop &menu"));
    pChecks->Add(new wxCheckBox(this, IDC_GEN_HAS_BUTTON, "&Style bar button"));
    pLeft->Add(pChecks, 0, wxALL, g);
    pBody->Add(pLeft, 1, wxEXPAND);

    // The shape.
    auto* pShape = new wxBoxSizer(wxVERTICAL);
    pShape->Add(label(IDC_GEN_SHAPE_LABEL, "Shape:"), 0, wxBOTTOM, g);
    const wxSize shapeButton(DialogUnitsToPixelsX(this, 62), DialogUnitsToPixelsY(this, 22));
    for (const auto& [nId, pszText] :
         {std::pair<int, const char*>{IDC_GEN_GALLERY, "Sy&mbol from\nGallery..."},
          {IDC_GEN_FILE, "&Graphic from\nFile..."},
          {IDC_GEN_CLIPBOARD, "Grap&hic from\nClipboard"},
          {IDC_GEN_FROM_SEL_FIG, "Gr&aphic from\nSelected"}})
        pShape->Add(
            new wxButton(this, nId, wxString::FromUTF8(pszText), wxDefaultPosition, shapeButton), 0,
            wxBOTTOM, g);
    pBody->Add(pShape, 0, wxALL, g);
    pTop->Add(pBody, 1, wxEXPAND);
    SetSizer(pTop);

    // Command events travel up from the child controls, so one handler on the page serves all
    // buttons, boxes and lists and tells them apart by id.
    Bind(EVT_CONTROL_NOTIFY, &CFTabGeneral::OnNotify, this);
    Bind(wxEVT_BUTTON, &CFTabGeneral::OnButton, this);
    Bind(wxEVT_CHECKBOX, &CFTabGeneral::OnCheck, this);
    Bind(wxEVT_TEXT, &CFTabGeneral::OnText, this);
    // A pick from a list goes to the same handler as typed text, so choosing a category marks it
    // changed just as typing one does.
    Bind(wxEVT_COMBOBOX, &CFTabGeneral::OnText, this);
    m_pSpin->Bind(wxEVT_SPIN_UP, &CFTabGeneral::OnSpin, this);
    m_pSpin->Bind(wxEVT_SPIN_DOWN, &CFTabGeneral::OnSpin, this);
    // Focus events do not travel up to the parent, so each number box needs its own binding to
    // have its value stored when the user leaves it.
    for (int nId :
         {IDC_GEN_LINE_WIDTH_EDIT, IDC_GEN_LEFT, IDC_GEN_TOP, IDC_GEN_HEIGHT, IDC_GEN_WIDTH})
        FindWindow(nId)->Bind(wxEVT_KILL_FOCUS, &CFTabGeneral::OnKillFocus, this);
}

// Creates the pickers, fills the lists and loads the sheet's values. The pickers and the based-on
// list must be ready before FillCategories, because that may already run a load, and the load uses
// all of them.
BOOL CFTabGeneral::OnInitDialog()
{
    CFTabSheet* pSheet = Sheet();
    CZarnDoc* pDoc = pSheet->m_pDoc;
    // The three colour pickers share one set of custom colours: the document's own palette, or the
    // common set when the sheet has no document.
    COLORREF* pCustom = pDoc ? pDoc->m_crPalette : CColorPicker::CurrentCustomColors();
    m_pPattern = new CLinePatternPicker;
    m_pPattern->Create(IDC_GEN_PATTERN, this, TRUE);
    m_pFillColor = new CColorPicker;
    m_pFillColor->Create(IDC_GEN_FILL_COLOR, this, pCustom, TRUE, TRUE, TRUE);
    m_pBorderColor = new CColorPicker;
    m_pBorderColor->Create(IDC_GEN_BORDER_COLOR, this, pCustom, TRUE, FALSE, TRUE);
    m_pTextColor = new CColorPicker;
    m_pTextColor->Create(IDC_GEN_TEXT_COLOR, this, pCustom, TRUE, FALSE, TRUE);
    m_pLineWidth = new CLineWidthPicker;
    // The row height of the width list is taken from the placeholder button, so it must be read
    // before the picker is created under that id.
    const int nItemHeight = FindWindow(IDC_GEN_LINE_WIDTH)->GetSize().y;
    m_pLineWidth->Create(IDC_GEN_LINE_WIDTH, this, 5, nItemHeight, IDS_FIRST_LINE_WIDTH);
    FindWindow(IDC_GEN_DIMENSIONS)
        ->SetLabel(Wx(pSheet->IsStyleMode() ? IDS_DEFAULT_DIMENSIONS : IDS_DIMENSIONS));
    // Figure and label styles have separate pickers, but both go through the same pointer, so the
    // rest of the page need not know which one it has.
    if (pSheet->m_bLabel)
        m_pStylePicker = new CLabelStylePicker;
    else
        m_pStylePicker = new CFigStylePicker;
    m_pStylePicker->Create(IDC_GEN_STYLE_PICKER, this, 0, pDoc);
    const CFigStylesLibrary* pStyles = pSheet->m_pStyles;
    // Without a style library the count is 0, and the picker is disabled just as if the library
    // had no style of this kind.
    const int nOfKind = !pStyles           ? 0
                        : pSheet->m_bLabel ? pStyles->CountLabelStyles()
                                           : pStyles->CountFigStyles();
    m_pStylePicker->Enable(nOfKind > 0);
    // A sheet opened from a selection starts with -1, no current style, since its objects need not
    // share one.
    m_pStylePicker->SetCurStyle(pSheet->m_bFromSelection ? -1 : pSheet->m_nStyle);
    FillStyleCombo();
    FillCategories();
    UpdateData(FALSE);
    return TRUE;
}

// Lists the styles of the sheet's kind and stores each one's library index as client data, because
// the position in the list is not the index. With a figure style at 0, a label style at 1 and a
// figure style at 2, a figure sheet shows two entries at positions 0 and 1 that carry 0 and 2.
void CFTabGeneral::FillStyleCombo()
{
    CFTabSheet* pSheet = Sheet();
    m_pBasedOn->Clear();
    if (const CFigStylesLibrary* pStyles = pSheet->m_pStyles)
        for (int i = 0; i < pStyles->GetCount(); ++i)
            if (const CFigStyle* pStyle = pStyles->GetFigStyle(i);
                pStyle && (pStyle->m_bLabel != 0) == (pSheet->m_bLabel != 0))
                m_pBasedOn->Append(Wx(pStyle->m_strName), (void*)(intptr_t)i);
    if (!pSheet->IsStyleMode())
    {
        m_pBasedOn->Append(wxString(), (void*)(intptr_t)kDataEmptyEntry);
        m_pBasedOn->Append(Wx(IDS_NONE_STYLE), (void*)(intptr_t)-1);
    }
    SetComboDropHeight(m_pBasedOn, 12);
}

// Only the figure style sheet has a category box, so the other sheets return at once. The list is
// rebuilt from the library, and the final load puts the sheet's category back into the box that
// Clear emptied.
void CFTabGeneral::FillCategories()
{
    CFTabSheet* pSheet = Sheet();
    if (!pSheet->IsStyleMode() || pSheet->m_bLabel || !pSheet->m_pStyles) return;
    // Clearing and filling the box can raise text events. With the flag set OnText ignores them;
    // otherwise the category would be marked changed without the user touching it.
    m_bLoading = true;
    m_pCategory->Freeze();
    m_pCategory->Clear();
    const CString strNone = LoadStringText(IDS_NO_CATEGORY);
    const CLibraryCategories& cats = pSheet->m_pStyles->GetCategories(0);
    // The name for no category is left out here and added once after the loop, so it comes last
    // and is not doubled if the library holds it too.
    for (int i = 0; i < cats.m_nCount; ++i)
        if (const CString& name = cats.m_entries[i].m_strName; name != strNone)
            m_pCategory->Append(Wx(name));
    m_pCategory->Append(Wx(strNone));
    m_pCategory->Thaw();
    SetComboDropHeight(m_pCategory, 16);
    m_bLoading = false;
    UpdateData(FALSE);
}

// Moves values between the sheet and the controls: a load shows them and then enables, hides and
// lays out the controls to suit, a save reads them back. Handlers change the sheet first and then
// load, so the rules on which controls apply stand in this one place.
void CFTabGeneral::DoDataExchange(CDataExchange* pDX)
{
    CFTabSheet* pSheet = Sheet();
    CFigStyleMask& mask = pSheet->m_mask;
    CFigAttribs& attr = pSheet->m_attr;
    const bool bStyle = pSheet->IsStyleMode();
    const bool bAll = bStyle && pSheet->m_nStyle == kAllStyles;
    const bool bPicture = attr.HasPicture();
    const CFigureSymbol* pSymbol = pSheet->GetSymbol();
    // A border pattern makes sense when all styles are edited at once, or when the object is no
    // picture and its symbol has an outline or a hot zone. The same test picks the pattern shown
    // and enables the picker.
    const bool bPatternOk = (bStyle && bAll) || (!bPicture && pSymbol &&
                                                 (pSymbol->HasOutline() || pSymbol->HasHotZone()));
    const bool bLoad = !pDX->m_bSaveAndValidate;
    // Setting the controls below raises text events; the flag keeps OnText and OnKillFocus from
    // taking them for the user's work.
    m_bLoading = bLoad;

    if (bLoad)
    {
        m_pPattern->SetPattern(bPatternOk ? attr.m_nPenStyle : 0);
        // An empty category shows as "(no category)".
        CString strCategory = pSheet->m_strCategory;
        if (!bAll && strCategory.IsEmpty()) strCategory = LoadStringText(IDS_NO_CATEGORY);
        SetCtrlText(this, IDC_GEN_DESCRIPTION, pSheet->m_strDescription.GetString());
        SetCtrlText(this, IDC_GEN_CATEGORY, strCategory.GetString());
    }
    else
    {
        attr.m_nPenStyle = m_pPattern->GetPattern();
        pSheet->m_strDescription = GetCtrlText(this, IDC_GEN_DESCRIPTION);
        pSheet->m_strCategory = GetCtrlText(this, IDC_GEN_CATEGORY);
        // The reverse of the load: the shown "(no category)" is stored as an empty string, so the
        // display text does not end up as a category name.
        if (pSheet->m_strCategory == LoadStringText(IDS_NO_CATEGORY)) pSheet->m_strCategory.Empty();
    }
    DDX_Check(pDX, IDC_GEN_HAS_BUTTON, pSheet->m_bHasButton);
    DDX_Check(pDX, IDC_GEN_IN_MENU, pSheet->m_bInMenu);
    DDX_Check(pDX, IDC_GEN_BIND, attr.m_bBindToStyle);
    DDX_Check(pDX, IDC_GEN_SHADOW, attr.m_bShadow);

    // Set when the sheet stands for several objects or for all styles, where a single number need
    // not be true of each of them.
    const BOOL bBlank = pSheet->m_bFromSelection || bAll;
    // The left and top boxes are limited to the workspace. The active view's workspace replaces
    // the document's; with neither a view nor a document both limits are 0.
    CRect rcLimits = pSheet->m_pDoc ? pSheet->m_pDoc->m_rectWorkspace : CRect(0, 0, 0, 0);
    if (CZarnView* pView = GetActiveZarnView()) rcLimits = pView->GetWorkSpace();

    // Each number box has two flags: the edited flag says the user typed in it, the mask flag says
    // the property is to be changed. OnText sets both, and OnSpin and the width picker clear the
    // first when the number comes from them.
    DDXX_LineWidthEdit(pDX, IDC_GEN_LINE_WIDTH_EDIT, attr.m_nBorderWidth, 0, 72,
                       IDS_BORDER_WIDTH_RANGE, bBlank, &m_bWidthEdited, &mask.m_bBorderWidth);
    DDXX_LengthEdit(pDX, IDC_GEN_LEFT, pSheet->m_nLeft, rcLimits.left, rcLimits.right,
                    IDS_LEFT_RANGE, bBlank, &m_bLeftEdited, &mask.m_bXPos);
    DDXX_LengthEdit(pDX, IDC_GEN_TOP, pSheet->m_nTop, rcLimits.top, rcLimits.bottom, IDS_TOP_RANGE,
                    bBlank, &m_bTopEdited, &mask.m_bYPos);
    // A style may have size 0, but a figure needs at least 8 units, which at 256 to the inch is
    // 1/32 inch.
    const int nMinSize = bStyle ? 0 : 8;
    // An out-of-range height says so, as the width does.
    DDXX_LengthEdit(pDX, IDC_GEN_HEIGHT, pSheet->m_nHeight, nMinSize, kMaxSize, IDS_HEIGHT_RANGE,
                    bBlank, &m_bHeightEdited, &mask.m_bHeight);
    DDXX_LengthEdit(pDX, IDC_GEN_WIDTH, pSheet->m_nWidth, nMinSize, kMaxSize, IDS_WIDTH_RANGE,
                    bBlank, &m_bWidthBoxEdited, &mask.m_bWidth);

    if (bLoad)
    {
        if (!bStyle)
        {
            int nPos = 1;
            if (pSheet->m_bStylesDiffer)
                nPos = m_pBasedOn->FindString(wxString()) == wxNOT_FOUND
                           ? 1
                           : (int)m_pBasedOn->GetCount() - 2;
            else if (pSheet->m_nStyle != -1)
            {
                const CFigStyle* pStyle =
                    pSheet->m_pStyles ? pSheet->m_pStyles->GetFigStyle(pSheet->m_nStyle) : nullptr;
                const int nFound =
                    pStyle ? m_pBasedOn->FindString(Wx(pStyle->m_strName), true) : wxNOT_FOUND;
                nPos = nFound != wxNOT_FOUND ? nFound : (int)m_pBasedOn->GetCount() - 1;
            }
            else
                nPos = (int)m_pBasedOn->GetCount() - 1;
            // A computed position can lie outside a short list, so it is checked before it is
            // selected. It is remembered either way, for OnNotify to go back to after a hover.
            if (nPos >= 0 && nPos < (int)m_pBasedOn->GetCount()) m_pBasedOn->SetSelection(nPos);
            m_nBasedOnSel = nPos;
        }
        const COLORREF crFace = GetSysColor(COLOR_BTNFACE);
        m_pFillColor->SetColor(attr.m_fill.m_nFillType == FILL_TRANSPARENT
                                   ? kPickerNoColor
                                   : attr.m_fill.GetSolidColor());
        // A picture has no border or text colour of its own to show, so both pickers take the
        // button face colour. The save leaves these two attributes alone for a picture, or that
        // grey would be stored as its colours.
        m_pBorderColor->SetColor(bPicture ? crFace : attr.m_crBorderColor);
        m_pTextColor->SetColor(bPicture ? crFace : attr.m_crTextColor);
        m_pLineWidth->SetValue(attr.m_nBorderWidth);
        m_pLineWidth->Refresh();
    }
    else
    {
        const COLORREF crFill = m_pFillColor->GetColor();
        // A colour is stored without touching the fill type, so a gradient stays a gradient. The
        // step from no fill to a fill is made in OnFillColor.
        if (crFill == kPickerNoColor)
            attr.m_fill.m_nFillType = FILL_TRANSPARENT;
        else
            attr.m_fill.m_crFillColorSolid = crFill;
        if (!bPicture)
        {
            attr.m_crBorderColor = m_pBorderColor->GetColor();
            attr.m_crTextColor = m_pTextColor->GetColor();
        }
    }

    if (bLoad)
    {
        const bool bFigure = !pSheet->m_bLabel;
        const bool bNoPicture = !bPicture || bAll;
        DDXX_EnableItem(pDX, IDC_GEN_GALLERY, !bAll);
        DDXX_EnableItem(pDX, IDC_GEN_SHAPE_LABEL, !bAll);
        DDXX_EnableItem(pDX, IDC_GEN_FILE, !bAll);
        // Asked again on each load, since the clipboard can change while the sheet is open. A
        // missing function counts as an empty clipboard.
        m_bClipboardHasPicture = m_clipboardHasPicture ? m_clipboardHasPicture() : FALSE;
        DDXX_EnableItem(pDX, IDC_GEN_CLIPBOARD, bFigure && m_bClipboardHasPicture && !bAll);
        // The selected figure can lend its shape if its symbol number is above 1, or if it has
        // both a picture type and a picture handle.
        const bool bSelHasShape =
            pSheet->m_bHaveSelFig && (pSheet->m_nSelFigSymbol > 1 ||
                                      (pSheet->m_nSelFigPictureType && pSheet->m_hSelFigPicture));
        DDXX_EnableItem(pDX, IDC_GEN_FROM_SEL_FIG, bSelHasShape && !bAll);
        DDXX_ShowItem(pDX, IDC_GEN_GALLERY, bFigure);
        DDXX_ShowItem(pDX, IDC_GEN_FILE, bFigure);
        DDXX_ShowItem(pDX, IDC_GEN_CLIPBOARD, bFigure);
        DDXX_ShowItem(pDX, IDC_GEN_SHAPE_LABEL, bFigure);
        DDXX_ShowItem(pDX, IDC_GEN_FROM_SEL_FIG, bFigure && bStyle);
        for (int nId : {IDC_GEN_TEXT_COLOR, IDC_GEN_BORDER_COLOR, IDC_GEN_LINE_WIDTH,
                        IDC_GEN_LINE_WIDTH_EDIT, IDC_GEN_LINE_WIDTH_SPIN, IDC_GEN_TEXT_COLOR_LABEL,
                        IDC_GEN_BORDER_COLOR_LABEL, IDC_GEN_BORDER_GROUP, IDC_GEN_WIDTH_LABEL})
            DDXX_EnableItem(pDX, nId, bNoPicture);
        for (int nId :
             {IDC_GEN_WIDTH_BOX_LABEL, IDC_GEN_WIDTH, IDC_GEN_HEIGHT_LABEL, IDC_GEN_HEIGHT})
            DDXX_EnableItem(pDX, nId, !pSheet->m_bSizeFixed);
        for (int nId : {IDC_GEN_LEFT_LABEL, IDC_GEN_LEFT, IDC_GEN_TOP_LABEL, IDC_GEN_TOP})
            DDXX_EnableItem(pDX, nId, !pSheet->m_bPosFixed);
        DDXX_EnableItem(pDX, IDC_FROM_SELECTED, pSheet->m_bHaveSelFig);
        DDXX_ShowItem(pDX, IDC_FROM_SELECTED, bStyle);
        const CFigStyle* pShown = pSheet->m_pStyles && pSheet->m_nStyle >= 0
                                      ? pSheet->m_pStyles->GetFigStyle(pSheet->m_nStyle)
                                      : nullptr;
        // A style can be given the bind setting at any time. A figure needs a base style to be
        // bound to and must not be a picture.
        DDXX_EnableItem(pDX, IDC_GEN_BIND, bStyle || bAll || (!bPicture && pShown));
        // The shadow box starts enabled. For a single object that is no picture the symbol must be
        // fillable, and a transparent fill then disables it in every mode except for pictures.
        BOOL bShadow = TRUE;
        if (!pSheet->m_bFromSelection && !bAll && !bPicture)
            bShadow = pSymbol && pSymbol->IsFillable();
        if (!bPicture && attr.m_fill.m_nFillType == FILL_TRANSPARENT) bShadow = FALSE;
        DDXX_EnableItem(pDX, IDC_GEN_SHADOW, bShadow);
        DDXX_EnableItem(pDX, IDC_GEN_PATTERN, bPatternOk);
        for (int nId :
             {IDC_GEN_LINE_WIDTH_SPIN, IDC_GEN_LINE_WIDTH_EDIT, IDC_GEN_PATTERN,
              IDC_GEN_WIDTH_LABEL, IDC_GEN_BORDER_COLOR_LABEL, IDC_GEN_LINE_WIDTH,
              IDC_GEN_BORDER_COLOR, IDC_GEN_SHADOW, IDC_GEN_GALLERY, IDC_GEN_BORDER_GROUP})
            DDXX_ShowItem(pDX, nId, bFigure);
        for (int nId : {IDC_FROM_SELECTED, IDC_GEN_HAS_BUTTON, IDC_GEN_IN_MENU, IDC_GEN_DESCRIPTION,
                        IDC_GEN_DESCRIPTION_LABEL})
            DDXX_ShowItem(pDX, nId, bStyle);
        // These are the counterpart of the group before: position and base style belong to figures
        // in the document, description and menu settings to styles.
        for (int nId : {IDC_GEN_LEFT, IDC_GEN_TOP, IDC_GEN_LEFT_LABEL, IDC_GEN_TOP_LABEL,
                        IDC_GEN_BASED_ON, IDC_GEN_STYLE_PICKER, IDC_GEN_BASED_ON_LABEL})
            DDXX_ShowItem(pDX, nId, !bStyle);
        DDXX_ShowItem(pDX, IDC_GEN_CATEGORY_LABEL, bStyle && !pSheet->m_bLabel);
        DDXX_ShowItem(pDX, IDC_GEN_CATEGORY, bStyle && !pSheet->m_bLabel);
        // Sizers give no room to hidden windows, so the layout has to be done again after the
        // showing and hiding above.
        Layout();
        pSheet->UpdateData(FALSE);
    }
    m_bLoading = false;
}

// For a sheet opened from a selection an empty number box means "leave as it is". If the user
// types a left position and deletes it again, OnText has set m_bXPos, and this clears it so that
// each object keeps its own place. Other sheets, and a page whose controls were not yet made, have
// nothing to clear.
BOOL CFTabGeneral::OnApply()
{
    CFTabSheet* pSheet = Sheet();
    if (pSheet->IsStyleMode() || !pSheet->m_bFromSelection || !IsPageCreated()) return TRUE;
    CFigStyleMask& mask = pSheet->m_mask;
    const std::pair<int, BOOL*> edits[] = {{IDC_GEN_LINE_WIDTH_EDIT, &mask.m_bBorderWidth},
                                           {IDC_GEN_LEFT, &mask.m_bXPos},
                                           {IDC_GEN_TOP, &mask.m_bYPos},
                                           {IDC_GEN_HEIGHT, &mask.m_bHeight},
                                           {IDC_GEN_WIDTH, &mask.m_bWidth}};
    for (const auto& [nId, pFlag] : edits)
        if (GetCtrlText(this, nId).IsEmpty()) *pFlag = 0;
    return TRUE;
}

// The last step of the handlers that change the sheet. The reload shows the new values and
// re-evaluates which controls apply, so the sheet must already hold the change when this is
// called.
void CFTabGeneral::Changed()
{
    CFTabSheet* pSheet = Sheet();
    pSheet->UpdateApplyButton();
    UpdateData(FALSE);
}

// Marks the behaviour bits that differ from the copy taken before an edit; the caller has to save
// both words first. If a word was 5 and is now 6, the exclusive or gives 3, so the two lowest bits
// are marked. Earlier marks stay, even for a bit that has been switched back.
void CFTabGeneral::FlagBehaviorChanges(const DWORD* pBefore)
{
    CFTabSheet* pSheet = Sheet();
    for (int i = 0; i < 2; ++i)
        pSheet->m_mask.m_dwBehaviorMask[i] |= pBefore[i] ^ pSheet->m_attr.m_dwBehavior[i];
}

// Only marks what was typed in; the value itself stays in the control until a later save reads it.
// Reading on every key would reject numbers that are only half typed.
void CFTabGeneral::OnText(wxCommandEvent& event)
{
    event.Skip();
    if (m_bLoading || !IsPageCreated()) return;
    CFTabSheet* pSheet = Sheet();
    CFigStyleMask& mask = pSheet->m_mask;
    switch (event.GetId())
    {
    case IDC_GEN_DESCRIPTION:
        mask.m_bStyleFlags[FSMASK_DESCRIPTION] = 1;
        break;
    case IDC_GEN_CATEGORY:
        mask.m_bStyleFlags[FSMASK_CATEGORY] = 1;
        break;
    case IDC_GEN_LEFT:
        m_bLeftEdited = 1;
        mask.m_bXPos = 1;
        break;
    case IDC_GEN_TOP:
        m_bTopEdited = 1;
        mask.m_bYPos = 1;
        break;
    case IDC_GEN_HEIGHT:
        m_bHeightEdited = 1;
        mask.m_bHeight = 1;
        break;
    case IDC_GEN_WIDTH:
        m_bWidthBoxEdited = 1;
        mask.m_bWidth = 1;
        break;
    case IDC_GEN_LINE_WIDTH_EDIT:
        m_bWidthEdited = 1;
        mask.m_bBorderWidth = 1;
        break;
    case IDC_GEN_BASED_ON:
        // The based-on list can send text events too, but only a real choice counts. The choice
        // updates the Apply button through Changed, hence the early return.
        if (event.GetEventType() == wxEVT_COMBOBOX)
        {
            const int nSel = m_pBasedOn->GetSelection();
            if (nSel == wxNOT_FOUND) return;
            m_nBasedOnSel = nSel;
            ChooseBasedOnStyle((int)(intptr_t)m_pBasedOn->GetClientData(nSel));
        }
        return;
    default:
        return;
    }
    pSheet->UpdateApplyButton();
}

// Stores the page's values once the user leaves a number box. The event is passed on because the
// control needs it for its own focus handling.
void CFTabGeneral::OnKillFocus(wxFocusEvent& event)
{
    event.Skip();
    if (!m_bLoading && IsPageCreated()) CommitPageData();
}

// The spin buttons supply only a direction. The veto keeps their own position from moving, and the
// new width is worked out from the edit box, within 0 to 72.
void CFTabGeneral::OnSpin(wxSpinEvent& event)
{
    event.Veto();
    CFTabSheet* pSheet = Sheet();
    BOOL bEmpty = FALSE;
    const bool bUp = event.GetEventType() == wxEVT_SPIN_UP;
    const int nWidth = SpinLineWidth(this, bUp, IDC_GEN_LINE_WIDTH_EDIT, bEmpty, 0.0f, 72.0f,
                                     pSheet->m_attr.m_nBorderWidth);
    // An empty box takes the step even when the resulting width equals the stored one, as the
    // property must then be marked for the whole selection.
    if (nWidth != pSheet->m_attr.m_nBorderWidth || bEmpty)
    {
        pSheet->m_attr.m_nBorderWidth = nWidth;
        pSheet->m_mask.m_bBorderWidth = 1;
        // Cleared before Changed reloads the box, so that the load treats the number as set by the
        // program and not as typed.
        m_bWidthEdited = 0;
        Changed();
    }
    m_bWidthEdited = 0;
}

// The save has to come first: Changed reloads the page from the sheet and would otherwise put the
// old tick back. The save also picks up other values still waiting in the controls.
void CFTabGeneral::OnCheck(wxCommandEvent& event)
{
    CFTabSheet* pSheet = Sheet();
    CFigStyleMask& mask = pSheet->m_mask;
    switch (event.GetId())
    {
    case IDC_GEN_SHADOW:
        UpdateData(TRUE);
        mask.m_bShadow = 1;
        break;
    case IDC_GEN_HAS_BUTTON:
        UpdateData(TRUE);
        mask.m_bStyleFlags[FSMASK_HASBUTTON] = 1;
        break;
    case IDC_GEN_IN_MENU:
        UpdateData(TRUE);
        mask.m_bStyleFlags[FSMASK_INMENU] = 1;
        break;
    case IDC_GEN_BIND:
        // Binding does its own save, marking and reload, because it may first have to ask the
        // user.
        OnBindToStyle();
        return;
    default:
        event.Skip();
        return;
    }
    Changed();
}

void CFTabGeneral::OnButton(wxCommandEvent& event)
{
    switch (event.GetId())
    {
    case IDC_FROM_SELECTED:
        OnFromSelected();
        break;
    case IDC_GEN_GALLERY:
        OnSymbolFromGallery();
        break;
    case IDC_GEN_FILE:
        OnGraphicFromFile();
        break;
    case IDC_GEN_CLIPBOARD:
        OnGraphicFromClipboard();
        break;
    case IDC_GEN_FROM_SEL_FIG:
        OnGraphicFromSelected();
        break;
    default:
        // Buttons the page does not know are passed on, so that the sheet around it can still
        // handle them.
        event.Skip();
        break;
    }
}

// Handles the pickers' notices. The width, pattern, text and border cases store a value, mark it
// and share the sample refresh and reload at the end; the fill and style cases return early
// because the methods they call do both themselves.
void CFTabGeneral::OnNotify(wxCommandEvent& event)
{
    CFTabSheet* pSheet = Sheet();
    CFigStyleMask& mask = pSheet->m_mask;
    const int nCode = event.GetInt();
    switch (event.GetId())
    {
    case IDC_GEN_LINE_WIDTH:
        if (nCode != PKN_SELECT) return;
        pSheet->m_attr.m_nBorderWidth = m_pLineWidth->GetValue();
        m_bWidthEdited = 0;
        mask.m_bBorderWidth = 1;
        break;
    case IDC_GEN_PATTERN:
        if (nCode != PKN_SELECT) return;
        pSheet->m_attr.m_nPenStyle = m_pPattern->GetPattern();
        mask.m_bPenStyle = 1;
        break;
    case IDC_GEN_FILL_COLOR:
        if (nCode != PKN_SELECT) return;
        OnFillColor(m_pFillColor->GetColor());
        return;
    case IDC_GEN_TEXT_COLOR:
        if (nCode != PKN_SELECT) return;
        pSheet->m_attr.m_crTextColor = m_pTextColor->GetColor();
        mask.m_bTextColor = 1;
        break;
    case IDC_GEN_BORDER_COLOR:
        if (nCode != PKN_SELECT) return;
        pSheet->m_attr.m_crBorderColor = m_pBorderColor->GetColor();
        mask.m_bBorderColor = 1;
        break;
    case IDC_GEN_STYLE_PICKER:
        if (nCode == PKN_SELECT)
        {
            ChooseBasedOnStyle(m_pStylePicker->GetCurSel());
            return;
        }
        // Hovering changes only the name shown in the list; the sheet's style and mask stay as
        // they are until a selection. The picker's 0xFFFF, for nothing highlighted, is turned into
        // -1.
        if (nCode == PKN_HOVER)
        {
            // Shows the highlighted style's name; nothing highlighted puts
            // the remembered entry back.
            const int nHover = m_pStylePicker->GetCurSelData() == 0xFFFF
                                   ? -1
                                   : (short)m_pStylePicker->GetCurSelData();
            const CFigStyle* pStyle =
                nHover >= 0 && pSheet->m_pStyles ? pSheet->m_pStyles->GetFigStyle(nHover) : nullptr;
            const int nPos =
                pStyle ? m_pBasedOn->FindString(Wx(pStyle->m_strName), true) : m_nBasedOnSel;
            if (nPos != wxNOT_FOUND) m_pBasedOn->SetSelection(nPos);
        }
        return;
    default:
        event.Skip();
        return;
    }
    pSheet->RefreshSample();
    Changed();
}

// Changes the fill type only on a step between no fill and a fill. Picking a new colour for a
// FILL_LINEAR fill finds a colour before and after, so the type stays and only m_bColor is marked.
// Picking no colour marks only m_bSettings and keeps the old solid colour in the attributes.
void CFTabGeneral::OnFillColor(COLORREF cr)
{
    CFTabSheet* pSheet = Sheet();
    CFillEffect& fill = pSheet->m_attr.m_fill;
    const bool bHadColor = fill.m_nFillType != FILL_TRANSPARENT;
    const bool bColor = cr != kPickerNoColor;
    if (bHadColor != bColor)
    {
        fill.m_nFillType = bColor ? FILL_FLAT : FILL_TRANSPARENT;
        pSheet->m_mask.m_fillMask.m_bSettings = 1;
    }
    if (bColor)
    {
        fill.m_crFillColorSolid = cr;
        pSheet->m_mask.m_fillMask.m_bColor = 1;
    }
    pSheet->RefreshSample();
    Changed();
}

// Takes a library index, -1 for no base style, or kDataEmptyEntry for "leave the differing styles
// alone". The last clears the style's mask flag, so no style is assigned, but does not undo
// attributes an earlier choice brought in.
void CFTabGeneral::ChooseBasedOnStyle(int nData)
{
    CFTabSheet* pSheet = Sheet();
    if (nData != kDataEmptyEntry)
    {
        // Must be set before RebaseOnStyle, which reads the new style from the sheet.
        pSheet->m_nStyle = nData;
        m_pStylePicker->SetCurStyle(nData);
        RebaseOnStyle();
        pSheet->m_bStylesDiffer = 0;
        pSheet->m_mask.m_bStyle = 1;
    }
    else
    {
        pSheet->m_bStylesDiffer = 1;
        pSheet->m_mask.m_bStyle = 0;
    }
    pSheet->RefreshSample();
    Changed();
}

void CFTabGeneral::RebaseOnStyle()
{
    CFTabSheet* pSheet = Sheet();
    const CFigAttribs* pStyleAttr = pSheet->m_pStyles && pSheet->m_nStyle >= 0
                                        ? pSheet->m_pStyles->GetStyleAttribs(pSheet->m_nStyle)
                                        : nullptr;
    if (!pStyleAttr) return;
    // The adjustments below are made on a copy, so the library's style is not altered.
    CFigAttribs copy;
    copy.Assign(*pStyleAttr);
    // An owned label keeps its own behaviour bits and text format; only the rest comes from the
    // style. As they are put into the copy before the comparison, they do not show up as
    // differences.
    if (pSheet->m_bOwnedLabel)
    {
        copy.m_dwBehavior[0] = pSheet->m_attr.m_dwBehavior[0];
        copy.m_dwBehavior[1] = pSheet->m_attr.m_dwBehavior[1];
        copy.m_wTextFormat = pSheet->m_attr.m_wTextFormat;
    }
    // The comparison must come before the assignment, after which both sides would be equal and
    // nothing would be marked.
    CFigPropMask diff;
    diff.Compare(&pSheet->m_attr, &copy);
    pSheet->m_attr.Assign(copy);
    pSheet->m_mask.Merge(diff);
}

// When binding is switched on for a single object that differs from its base style, asks whether
// to take over the style's values now. A "no" still binds the object but leaves its look
// unchanged.
void CFTabGeneral::OnBindToStyle()
{
    CFTabSheet* pSheet = Sheet();
    UpdateData(TRUE);
    CFigAttribs& attr = pSheet->m_attr;
    const CFigAttribs* pStyleAttr = pSheet->m_pStyles && pSheet->m_nStyle >= 0
                                        ? pSheet->m_pStyles->GetStyleAttribs(pSheet->m_nStyle)
                                        : nullptr;
    if (attr.m_bBindToStyle && !pSheet->IsStyleMode() && !pSheet->m_bFromSelection && pStyleAttr)
    {
        CFigPropMask diff;
        diff.Compare(&attr, pStyleAttr);
        // A lone difference in the bind flag itself is what the user just clicked and needs no
        // question. One difference in, say, the fill colour does, and so do two or more of any
        // kind.
        const int nDiffer = diff.CountSet();
        if (nDiffer > 1 || (nDiffer == 1 && !diff.m_bBindToStyle))
            if (FormatMessageBoxId(MB_YESNO | MB_ICONQUESTION, IDS_BIND_DIFFERS) == IDYES)
            {
                attr.Assign(*pStyleAttr);
                // The assignment has copied the style's own bind flag as well, so the user's tick
                // is set again.
                attr.m_bBindToStyle = 1;
                pSheet->m_mask.Merge(diff);
                pSheet->RefreshSample();
            }
    }
    pSheet->m_mask.m_bBindToStyle = 1;
    Changed();
}

// Takes only the size of the selected figure, for the default dimensions of a style. Both sizes
// are marked as changed, even if they equal the old ones.
void CFTabGeneral::OnFromSelected()
{
    CFTabSheet* pSheet = Sheet();
    if (!pSheet->m_bHaveSelFig) return;
    pSheet->m_nHeight = pSheet->m_nSelFigHeight;
    pSheet->m_nWidth = pSheet->m_nSelFigWidth;
    pSheet->m_mask.m_bHeight = pSheet->m_mask.m_bWidth = 1;
    pSheet->RefreshSample();
    Changed();
}
