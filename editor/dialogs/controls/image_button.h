// The editor's own push buttons: CImageButton shows a picture and a caption
// on a face it paints itself, stays down when pressed (a sticky toggle, or a
// radio button of a numbered group whose other buttons come up when one
// goes down), and never shows a focus rectangle; CFlatButton looks flat
// until the mouse passes over it. A click is told to the window as
// EVT_CONTROL_NOTIFY code BN_CLICKED.
#pragma once

#include "editor/dialogs/controls/owner_draw.h"
#include "platform/base/win_types.h"
#include "platform/gdi/dc/gdi_types.h"

#include <wx/control.h>

// The code of a click's notification.
constexpr int BN_CLICKED = 0;
// The command that asks the buttons of the stored group to come up.
constexpr UINT ID_RELEASE_GROUP = 0x600;

class CImageButton : public wxControl
{
public:
    CImageButton() = default;
    CImageButton(wxWindow* pParent, int nId, const wxString& caption,
                 const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize);
    ~CImageButton() override;

    bool Create(wxWindow* pParent, int nId, const wxString& caption = wxString(),
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize);
    // Makes the window in place of the parent's child with the id (a
    // placeholder of the dialog's layout). FALSE when it has none.
    BOOL SubclassDlgItem(UINT nId, wxWindow* pParent);

    // Out-of-range values fall back: border 2, alignments 6 (centred),
    // percentages 50. The button comes up.
    void SetOptions(int nGroup, BOOL bToggle, int nBorder = 2, int nTextAlign = 6,
                    int nBitmapAlign = 6, int nTextX = 50, int nTextY = 50,
                    COLORREF crFace = (COLORREF)-1, COLORREF crFacePressed = (COLORREF)-1,
                    COLORREF crTransparent = (COLORREF)-1);
    // Replaces both pictures by the bitmap resources (0: none); FALSE when a
    // requested one is missing.
    BOOL LoadBitmaps(UINT nId, UINT nDisabledId = 0);
    BOOL IsPressed() const { return m_bPressed; }
    void Press();
    int Release();

    // The command hook: ID_RELEASE_GROUP brings a button of the stored group
    // up unless it is the one that was pressed. TRUE when handled.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual void DrawItem(const DRAWITEMSTRUCT& dis);
    virtual void DrawImage(CDC* pDC, const CRect& rc, BOOL bDisabled, BOOL bUp);
    virtual void DrawCaption(CDC* pDC, const CRect& rc, BOOL bDisabled, BOOL bUp);
    virtual void DrawContent(CDC* pDC, const CRect& rc, BOOL bDisabled, BOOL bUp);

    // The mouse as the button takes it (public for the tests that click).
    virtual void OnLButtonDown(const wxPoint& pt);
    virtual void OnLButtonUp(const wxPoint& pt);
    virtual void OnLButtonDblClk(const wxPoint& pt);
    virtual void OnMouseMove(const wxPoint& pt);
    // The application's hover messages (the mouse entered or left).
    virtual void OnHover(bool /*bEnter*/) {}

    UINT GetDlgCtrlID() const { return (UINT)GetId(); }
    // The owner-draw state: ODS_SELECTED while the mouse holds the button
    // pushed, ODS_DISABLED while disabled.
    UINT GetItemState() const;
    // The face with its content, as it paints.
    void PaintFace(CDC* pDC, const CRect& rc);

    int m_bPressed = 0;
    int m_nGroup = 0;
    int m_bToggle = 0;
    HBITMAP m_hBitmap = nullptr;
    HBITMAP m_hBitmapDisabled = nullptr;
    int m_nTextX = 50;
    int m_nTextY = 50;
    int m_nBorder = 2;
    int m_nTextAlign = 6;
    int m_nBitmapAlign = 6;
    COLORREF m_crTransparent = (COLORREF)-1;
    COLORREF m_crFace = (COLORREF)-1;
    COLORREF m_crFacePressed = (COLORREF)-1;

protected:
    // The toolkit button's own handling of the mouse: a press captures it and
    // pushes the face while the mouse is over it; the release over it clicks.
    void DefaultLButtonDown();
    void DefaultLButtonUp(const wxPoint& pt);
    // Ends the pushed look and the mouse capture without a click.
    void EndPush();
    virtual void OnClicked() { SendControlNotify(this, BN_CLICKED); }
    wxSize DoGetBestSize() const override;

    bool m_bTracking = false;
    bool m_bPushed = false;

private:
    void Init();
    void DeleteBitmaps();
    void OnPaint(wxPaintEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnHoverMessage(wxCommandEvent& event);
};

// Brings every button of the group under the parent up (none has control
// id 0, which this stores as the pressed one).
void ReleaseButtonGroup(int nGroup, wxWindow* pParent);
// Gives the command to every image button among the window's descendants.
void SendCommandToDescendants(wxWindow* pParent, WPARAM wParam, LPARAM lParam);

class CFlatButton : public CImageButton
{
public:
    CFlatButton() = default;
    CFlatButton(wxWindow* pParent, int nId, const wxString& caption,
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize);

    void DrawItem(const DRAWITEMSTRUCT& dis) override;
    // Registers the button as the application's hover window.
    void OnMouseMove(const wxPoint& pt) override;
    // Entering shows the raised frame (sunken when down); leaving puts back
    // the look without it.
    void OnHover(bool bEnter) override;
    // The hover frame is shown (between the application's enter and leave
    // messages).
    bool IsHot() const { return m_bHot; }

private:
    bool m_bHot = false;
};
