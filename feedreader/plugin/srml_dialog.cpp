/*
 * Lays out an existing dialog window from a template in the loaded SRML document. ApplySRMLLayout
 * looks the template up by number, sets the caption and client size, then moves, sizes and labels
 * the controls whose ids it finds. Positions and sizes are text pairs in dialog units, which
 * ParseSRMLPair reads and the mapping functions turn into pixels for that window. What the
 * template leaves out stays as the window had it.
 */
#include "feedreader/plugin/srml_dialog.h"

#include "feedreader/plugin/srml_document.h"

#include <cctype>
#include <pugixml.hpp>
#include <strings.h>
#include <wx/app.h>
#include <wx/textentry.h>
#include <wx/toplevel.h>
#include <wx/window.h>

namespace
{
// Dialog units are 16-bit values; larger ones are cut to that range.
constexpr long kMaxUnits = 32767;

// On success p stands behind the last digit, where the caller looks for the comma; value is
// written only then.
bool ReadNumber(const char*& p, int& value)
{
    while (*p && std::isspace((unsigned char)*p))
        ++p;
    bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    if (*p < '0' || *p > '9') return false;
    long v = 0;
    // Digits beyond the limit are consumed but not added, so v can't overflow: "99999" ends as
    // 32767 with p behind all five digits.
    for (; *p >= '0' && *p <= '9'; ++p)
        if (v <= kMaxUnits) v = v * 10 + (*p - '0');
    if (v > kMaxUnits) v = kMaxUnits;
    value = (int)(negative ? -v : v);
    return true;
}

wxString Text(const char* pszValue)
{
    CString text(pszValue);
    UnescapeText(text);
    return wxString::FromUTF8(text.GetString());
}

wxWindow* ChildById(wxWindow* pWnd, int nId)
{
    // Only direct children are searched; a control inside a panel is not found.
    for (wxWindow* child : pWnd->GetChildren())
        if (child->GetId() == nId) return child;
    return nullptr;
}
} // namespace

bool ParseSRMLPair(const char* pszValue, int& a, int& b)
{
    if (!pszValue) return false;
    const char* p = pszValue;
    int x = 0, y = 0;
    // Blanks are skipped before a number but not before the comma: "10, 20" is read, "10 ,20" is
    // refused. Text behind the second number is ignored.
    if (!ReadNumber(p, x) || *p != ',') return false;
    ++p;
    if (!ReadNumber(p, y)) return false;
    a = x;
    b = y;
    return true;
}

wxRect SRMLMapDialogRect(wxWindow* pWnd, const wxRect& rc)
{
    wxPoint topLeft = pWnd->ConvertDialogToPixels(rc.GetTopLeft());
    wxPoint bottomRight = pWnd->ConvertDialogToPixels(
        wxPoint(rc.GetLeft() + rc.GetWidth(), rc.GetTop() + rc.GetHeight()));
    return wxRect(topLeft, wxSize(bottomRight.x - topLeft.x, bottomRight.y - topLeft.y));
}

void SRMLMapDialogSize(wxWindow* pWnd, int& x, int& y)
{
    wxRect rc = SRMLMapDialogRect(pWnd, wxRect(0, 0, x, y));
    // GetRight is the last column inside the rectangle, so one is added to get back the full
    // extent.
    x = rc.GetRight() + 1;
    y = rc.GetBottom() + 1;
}

int ApplySRMLLayout(wxWindow* pWnd, int nTemplateId)
{
    if (!pWnd) return 0;
    // The node handles below point into this tree, so the shared pointer must be held until the
    // walk ends.
    std::shared_ptr<const CSRMLDocument::CTree> tree = CSRMLDocument::Instance()->GetTree();
    if (!tree) return 0;
    pugi::xml_node dialog = CSRMLDocument::FindDialog(*tree, nTemplateId);
    if (!dialog) return 0;

    if (pugi::xml_attribute caption = dialog.attribute("caption"))
        pWnd->SetLabel(Text(caption.value()));
    int cx = 0, cy = 0;
    // A missing attribute comes through as null, which the parser refuses, so the window keeps its
    // size.
    if (ParseSRMLPair(dialog.attribute("size").as_string(nullptr), cx, cy))
    {
        wxRect rc = SRMLMapDialogRect(pWnd, wxRect(0, 0, cx, cy));
        pWnd->SetClientSize(rc.GetWidth(), rc.GetHeight());
    }
    for (pugi::xml_node item : dialog.children())
    {
        if (item.type() != pugi::node_element || strcasecmp(item.name(), "item") != 0) continue;
        wxWindow* control =
            ChildById(pWnd, CSRMLDocument::GetDefine(*tree, item.attribute("id").value()));
        if (!control) continue;
        int x = 0, y = 0;
        if (ParseSRMLPair(item.attribute("position").as_string(nullptr), x, y))
        {
            // A position is mapped as the extent from the window's origin, so the same function
            // serves for both.
            SRMLMapDialogSize(pWnd, x, y);
            control->Move(x, y);
        }
        if (ParseSRMLPair(item.attribute("size").as_string(nullptr), x, y))
        {
            SRMLMapDialogSize(pWnd, x, y);
            control->SetSize(x, y);
        }
        if (pugi::xml_attribute label = item.attribute("label"))
        {
            // Text fields take the label as their content, and ChangeValue sets it without sending
            // a text event.
            if (auto* entry = dynamic_cast<wxTextEntry*>(control))
                entry->ChangeValue(Text(label.value()));
            else
                control->SetLabel(Text(label.value()));
        }
    }
    return 0;
}

wxWindow* ModalDialogOwner()
{
    // The active window may be a mere control, so its top-level parent is taken; without one the
    // application's top window serves, or null.
    if (wxWindow* active = wxGetActiveWindow())
        if (wxWindow* top = wxGetTopLevelParent(active)) return top;
    return wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
}
