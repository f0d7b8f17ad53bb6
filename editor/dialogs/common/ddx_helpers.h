// The data exchange helpers every dialog and property page of the editor
// uses: one per kind of value (integer, percentage, length, inch value,
// line width, point size, change of point size, a combo box of preset
// lengths), showing or enabling controls while a page loads, the readers
// that check a control's text against bounds (a warning box with the
// caller's range message when it is out of them), the setters that write a
// value's text only when it changed, and the spin steppers.
//
// The edit helpers share three caller flags, each optional:
// - bBlankWhenUnset: on load an edit whose *pHasValue is 0 is emptied;
// - pModified: the page's "edited" flag of the control; on save the edit is
//   read only when it is absent or set, and every exchange clears it. When
//   it was set and Enter is what started the save, the value is stored and
//   shown again, the window is told by EVT_CONTROL_NOTIFY code 200 and the
//   exchange stops, so the focus stays in the edit and the window stays open;
// - pHasValue: for several objects whose values differ: on save an empty
//   edit clears it and leaves the member, a value read sets it to 1.
#pragma once

#include "editor/dialogs/common/data_exchange.h"

class wxSpinButton;

// The font size box that keeps its sizes negated (character heights):
// Enter in it makes a positive size negative.
constexpr int IDC_NEGATED_FONT_SIZE = 1310;

// ---- readers: 1 and the value, or 0 after the range message (none when
// nMsgId is 0) with the output untouched ----
// The control's text as a signed integer; text that is no number reads as 0.
int ReadIntItem(wxWindow* pDlg, int nId, int& out, int nMin, int nMax, UINT nMsgId);
// An integer at the start of the text ("50%" reads as 50); none fails.
int ReadIntText(wxWindow* pDlg, int nId, int& out, int nMin, int nMax, UINT nMsgId);
int ReadFloatText(wxWindow* pDlg, int nId, float& out, float fMin, float fMax, int nDecimals,
                  UINT nMsgId);
int ReadDoubleText(wxWindow* pDlg, int nId, double& out, double dMin, double dMax, int nDecimals,
                   UINT nMsgId);
// A length typed in the display unit, stored in 1/256 inch; bounds in 1/256 inch.
int ReadLengthText(wxWindow* pDlg, int nId, int& out, int nMin, int nMax, int nDecimals,
                   UINT nMsgId);
// Points, stored as a line-width code.
int ReadLineWidthText(wxWindow* pDlg, int nId, int& out, float fMinPt, float fMaxPt, int nDecimals,
                      UINT nMsgId);
// Points, stored as whole points.
int ReadPointSizeText(wxWindow* pDlg, int nId, int& out, float fMin, float fMax, int nDecimals,
                      UINT nMsgId);
// "<As Is>" (0) or a signed number of points.
int ReadRelPointSizeText(wxWindow* pDlg, int nId, int& out, float fMin, float fMax, UINT nMsgId);

// ---- setters: the formatted value, set only when the text differs ----
void SetLengthText(wxWindow* pDlg, int nId, int nUnits, int nDecimals, BOOL bTrimZeros,
                   BOOL bFractions);
void SetFloatText(wxWindow* pDlg, int nId, float value, int nDecimals, BOOL bTrimZeros,
                  BOOL bFractions);
void SetDoubleText(wxWindow* pDlg, int nId, double value, int nDecimals, BOOL bTrimZeros,
                   BOOL bFractions);
void SetLineWidthText(wxWindow* pDlg, int nId, int nCode, int nDecimals, BOOL bTrimZeros,
                      BOOL bFractions);
void SetPointSizeText(wxWindow* pDlg, int nId, int nPoints, int nDecimals, BOOL bTrimZeros,
                      BOOL bFractions);
void SetRelPointSizeText(wxWindow* pDlg, int nId, int nChange);

// ---- exchange helpers ----
void DDXX_IntEdit(CDataExchange* pDX, int nId, int& value, int nMin, int nMax, UINT nMsgId,
                  BOOL bBlankWhenUnset = FALSE, int* pModified = nullptr, int* pHasValue = nullptr);
void DDXX_PercentEdit(CDataExchange* pDX, int nId, int& value, int nMin, int nMax, UINT nMsgId,
                      BOOL bBlankWhenUnset = FALSE, int* pModified = nullptr,
                      int* pHasValue = nullptr);
// 1/256 inch shown in the display unit at 2 decimals.
void DDXX_LengthEdit(CDataExchange* pDX, int nId, int& value, int nMin, int nMax, UINT nMsgId,
                     BOOL bBlankWhenUnset = FALSE, int* pModified = nullptr,
                     int* pHasValue = nullptr, BOOL bTrimZeros = FALSE);
// Inches, shown and typed in centimetres when bMetric.
void DDXX_FloatEdit(CDataExchange* pDX, int nId, float& value, float fMin, float fMax, UINT nMsgId,
                    BOOL bBlankWhenUnset, BOOL bMetric, BOOL bTrimZeros, int* pModified = nullptr,
                    int* pHasValue = nullptr);
void DDXX_DoubleEdit(CDataExchange* pDX, int nId, double& value, double dMin, double dMax,
                     UINT nMsgId, BOOL bBlankWhenUnset, BOOL bMetric, BOOL bTrimZeros,
                     int* pModified = nullptr, int* pHasValue = nullptr);
// A line-width code shown in points; bounds in points.
void DDXX_LineWidthEdit(CDataExchange* pDX, int nId, int& value, float fMinPt, float fMaxPt,
                        UINT nMsgId, BOOL bBlankWhenUnset = FALSE, int* pModified = nullptr,
                        int* pHasValue = nullptr);
// Whole points. Enter in it lets the exchange complete.
void DDXX_PointSizeEdit(CDataExchange* pDX, int nId, int& value, float fMinPt, float fMaxPt,
                        UINT nMsgId, BOOL bBlankWhenUnset = FALSE, int* pModified = nullptr,
                        int* pHasValue = nullptr);
// A change in points, 0 shown as "<As Is>".
void DDXX_RelPointSizeEdit(CDataExchange* pDX, int nId, int& value, float fMin, float fMax,
                           UINT nMsgId, BOOL bBlankWhenUnset = FALSE, int* pModified = nullptr,
                           int* pHasValue = nullptr);
// An editable combo box of preset lengths; *pChanged is set when a value
// was read.
void DDXX_LengthCombo(CDataExchange* pDX, int nId, int& value, int nMin, int nMax, UINT nMsgId,
                      int* pModified = nullptr, int* pChanged = nullptr);
// While loading, when the window has the control: shows or hides it,
// enables or disables it.
void DDXX_ShowItem(CDataExchange* pDX, int nId, BOOL bShow);
void DDXX_EnableItem(CDataExchange* pDX, int nId, BOOL bEnable);

// ---- spin steppers ----
// The new value for the edit beside a spin button pressed up or down: the
// edit's value stepped within the bounds; an edit whose text is not valid
// steps from the fallback, an empty one (bEmpty set) gives the fallback.
int SpinIntItem(wxWindow* pDlg, bool bUp, int nEditId, BOOL& bEmpty, int nMin, int nMax, int nStep,
                int nFallback);
int SpinIntText(wxWindow* pDlg, bool bUp, int nEditId, BOOL& bEmpty, int nMin, int nMax, int nStep,
                int nFallback);
// Bounds in 1/256 inch.
int SpinLength(wxWindow* pDlg, bool bUp, int nEditId, BOOL& bEmpty, float fMin, float fMax,
               int nFallback);
// Bounds in points; the result is a line-width code.
int SpinLineWidth(wxWindow* pDlg, bool bUp, int nEditId, BOOL& bEmpty, float fMinPt, float fMaxPt,
                  int nFallback);
// The same for a spin button of range 1 to 3 kept at 2: its position 3
// means up. The position is put back to 2 unless the edit is empty.
int SpinIntItem(wxWindow* pDlg, wxSpinButton* pSpin, int nEditId, BOOL& bEmpty, int nMin, int nMax,
                int nStep, int nFallback);
int SpinIntText(wxWindow* pDlg, wxSpinButton* pSpin, int nEditId, BOOL& bEmpty, int nMin, int nMax,
                int nStep, int nFallback);
int SpinLength(wxWindow* pDlg, wxSpinButton* pSpin, int nEditId, BOOL& bEmpty, float fMin,
               float fMax, int nFallback);
int SpinLineWidth(wxWindow* pDlg, wxSpinButton* pSpin, int nEditId, BOOL& bEmpty, float fMinPt,
                  float fMaxPt, int nFallback);
// A spin button for the steppers: range 1 to 3 at position 2.
wxSpinButton* MakeStepperSpin(wxWindow* pParent, int nId);
