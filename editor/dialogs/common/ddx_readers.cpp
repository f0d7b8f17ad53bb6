// The readers and setters of ddx_helpers.h.
#include "editor/dialogs/common/ddx_format.h"
#include "editor/dialogs/common/ddx_helpers.h"
#include "editor/dialogs/common/dialog_strings.h"
#include "editor/model/common/general_utils.h"
#include "editor/model/common/number_format.h"
#include "editor/shell/common/units.h"
#include "platform/ui/messages/msgbox_types.h"

#include <cctype>
#include <cmath>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace
{
// At most kMaxFieldText characters of the control's text.
CString FieldText(wxWindow* pDlg, int nId)
{
    CString text = GetCtrlText(pDlg, nId);
    // The cut comes before any scan, so an entry longer than kMaxFieldText is judged by its first
    // part alone.
    text.Truncate(kMaxFieldText);
    return text;
}

// Returns 0, the readers' failure value, so that a reader can report and fail in one return
// statement. A message id of 0 refuses the input silently.
int IntRangeMessage(UINT nMsgId, int nMin, int nMax)
{
    if (nMsgId) FormatMessageBoxId(MB_OK | MB_ICONWARNING, nMsgId, nMin, nMax);
    return 0;
}

// Unlike IntRangeMessage this passes the bounds as text, so nMsgId must name a message with two
// string places, not %d ones. nDecimals has to match the rounding of the bounds, or the message
// shows other limits than those applied.
template <typename T> int RangeMessage(UINT nMsgId, T lo, T hi, int nDecimals)
{
    if (!nMsgId) return 0;
    CString strLo, strHi;
    if constexpr (sizeof(T) == sizeof(float))
    {
        FormatFloatTrimmed(lo, strLo, nDecimals);
        FormatFloatTrimmed(hi, strHi, nDecimals);
    }
    else
    {
        FormatDoubleTrimmed(lo, strLo, nDecimals);
        FormatDoubleTrimmed(hi, strHi, nDecimals);
    }
    FormatMessageBoxId(MB_OK | MB_ICONWARNING, nMsgId, strLo.GetString(), strHi.GetString());
    return 0;
}

// A number or fraction within the bounds rounded to the decimals; the
// bounds come back rounded for the message.
template <typename T> bool ReadBounded(const CString& text, T& value, T& lo, T& hi, int nDecimals)
{
    // The size of T picks the float or the double helpers at compile time. The bounds are rounded
    // before the scan, so they are ready for RangeMessage even when the text holds no number.
    if constexpr (sizeof(T) == sizeof(float))
    {
        RoundToDecimals(lo, nDecimals);
        RoundToDecimals(hi, nDecimals);
        if (!ScanNumberOrFraction(text, value)) return false;
    }
    else
    {
        RoundToDecimalsDbl(lo, nDecimals);
        RoundToDecimalsDbl(hi, nDecimals);
        if (!ScanNumberOrFractionDbl(text, value)) return false;
    }
    // Both limits are themselves allowed: with bounds 0.5 and 10, an entry of 10 passes and 10.01
    // does not.
    return !(value < lo) && !(value > hi);
}

// A whole-number text: optional blanks, sign and digits; false for no
// digits or a number beyond int.
bool ScanInt(const char* p, int& value, const char** pEnd)
{
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an ERANGE left by an
    // earlier call would refuse a good number.
    errno = 0;
    const long n = std::strtol(p, &end, 10);
    // Where long has 64 bits, 3000000000 is read without ERANGE and only the int limits refuse it.
    if (end == p || errno == ERANGE || n < INT_MIN || n > INT_MAX) return false;
    value = (int)n;
    if (pEnd) *pEnd = end;
    return true;
}
} // namespace

// Text that is not a number as a whole counts as 0 and still goes through the range check: "12abc"
// stores 0 for a range of 0 to 100, but is refused for 1 to 100. On refusal out keeps its old
// value.
int ReadIntItem(wxWindow* pDlg, int nId, int& out, int nMin, int nMax, UINT nMsgId)
{
    const CString text = FieldText(pDlg, nId);
    int value = 0;
    const char* end = nullptr;
    if (ScanInt(text, value, &end))
    {
        // Trailing blanks are allowed, so "12 " is still 12. The cast is needed because isspace is
        // undefined for negative char values, which bytes above 127 can be.
        while (std::isspace((unsigned char)*end))
            ++end;
        if (*end) value = 0; // not a number as a whole
    }
    else
        value = 0;
    if (value < nMin || value > nMax) return IntRangeMessage(nMsgId, nMin, nMax);
    out = value;
    return 1;
}

// Takes the leading number and ignores what follows, so "12 pt" gives 12. Text without a number is
// refused whatever the range, where ReadIntItem would take it as 0.
int ReadIntText(wxWindow* pDlg, int nId, int& out, int nMin, int nMax, UINT nMsgId)
{
    const CString text = FieldText(pDlg, nId);
    int value = 0;
    if (!ScanInt(text, value, nullptr) || value < nMin || value > nMax)
        return IntRangeMessage(nMsgId, nMin, nMax);
    out = value;
    return 1;
}

// The bounds are by-value copies, so ReadBounded can round them for the message without touching
// the caller's. The scan goes to a local, which keeps out unchanged on failure.
int ReadFloatText(wxWindow* pDlg, int nId, float& out, float fMin, float fMax, int nDecimals,
                  UINT nMsgId)
{
    float value = 0;
    if (!ReadBounded(FieldText(pDlg, nId), value, fMin, fMax, nDecimals))
        return RangeMessage(nMsgId, fMin, fMax, nDecimals);
    out = value;
    return 1;
}

int ReadDoubleText(wxWindow* pDlg, int nId, double& out, double dMin, double dMax, int nDecimals,
                   UINT nMsgId)
{
    double value = 0;
    if (!ReadBounded(FieldText(pDlg, nId), value, dMin, dMax, nDecimals))
        return RangeMessage(nMsgId, dMin, dMax, nDecimals);
    out = value;
    return 1;
}

// The integer limits are turned into the user's length unit, the entry is checked there, and only
// an accepted value is converted back to units.
int ReadLengthText(wxWindow* pDlg, int nId, int& out, int nMin, int nMax, int nDecimals,
                   UINT nMsgId)
{
    float lo = UnitsToUserLength(nMin), hi = UnitsToUserLength(nMax), value = 0;
    if (!ReadBounded(FieldText(pDlg, nId), value, lo, hi, nDecimals))
        return RangeMessage(nMsgId, lo, hi, nDecimals);
    // Rounded bounds may admit a value a fraction of a unit outside the
    // integer ones: nothing out of range is stored.
    int units = DisplayLengthToUnitsRounded(value);
    // With nMax at 100, an accepted entry that converts to 101 is stored as 100.
    if (units < nMin) units = nMin;
    if (units > nMax) units = nMax;
    out = units;
    return 1;
}

// The limits and the entry are compared in points; only the stored result is in line-width units.
int ReadLineWidthText(wxWindow* pDlg, int nId, int& out, float fMinPt, float fMaxPt, int nDecimals,
                      UINT nMsgId)
{
    float value = 0;
    if (!ReadBounded(FieldText(pDlg, nId), value, fMinPt, fMaxPt, nDecimals))
        return RangeMessage(nMsgId, fMinPt, fMaxPt, nDecimals);
    out = LineWidthPointsToUnits(value);
    return 1;
}

int ReadPointSizeText(wxWindow* pDlg, int nId, int& out, float fMin, float fMax, int nDecimals,
                      UINT nMsgId)
{
    float value = 0;
    if (!ReadBounded(FieldText(pDlg, nId), value, fMin, fMax, nDecimals))
        return RangeMessage(nMsgId, fMin, fMax, nDecimals);
    // The cast drops the fraction, so 10.7 is stored as 10.
    out = (int)value;
    return 1;
}

// The "<As Is>" text stores 0 without a range check, so 0 can come back even when fMin to fMax
// excludes it. Other text must start with a number, and what follows the number is ignored.
int ReadRelPointSizeText(wxWindow* pDlg, int nId, int& out, float fMin, float fMax, UINT nMsgId)
{
    const CString text = FieldText(pDlg, nId);
    if (text == DialogString(IDS_AS_IS))
    {
        out = 0;
        return 1;
    }
    RoundToDecimals(fMin, 0);
    RoundToDecimals(fMax, 0);
    char* end = nullptr;
    const float value = std::strtof(text, &end);
    // strtof also accepts "inf" and "nan". A NaN would pass both comparisons, so the isfinite test
    // is what refuses it.
    if (end == text.GetString() || !std::isfinite(value) || value < fMin || value > fMax)
        return RangeMessage(nMsgId, fMin, fMax, 0);
    out = (int)value;
    return 1;
}

// Takes internal units, the same measure ReadLengthText stores, and leaves the conversion to the
// user's unit to the formatter.
void SetLengthText(wxWindow* pDlg, int nId, int nUnits, int nDecimals, BOOL bTrimZeros,
                   BOOL bFractions)
{
    CString text;
    SetCtrlText(pDlg, nId, FormatUnitsLength(nUnits, nDecimals, bTrimZeros, bFractions, text));
}

void SetFloatText(wxWindow* pDlg, int nId, float value, int nDecimals, BOOL bTrimZeros,
                  BOOL bFractions)
{
    CString text;
    SetCtrlText(pDlg, nId, FormatFloatLength(value, nDecimals, bTrimZeros, bFractions, text));
}

void SetDoubleText(wxWindow* pDlg, int nId, double value, int nDecimals, BOOL bTrimZeros,
                   BOOL bFractions)
{
    CString text;
    SetCtrlText(pDlg, nId, FormatDoubleLength(value, nDecimals, bTrimZeros, bFractions, text));
}

// nCode is the stored line width, not points, so a result of ReadLineWidthText can be passed back
// as it is.
void SetLineWidthText(wxWindow* pDlg, int nId, int nCode, int nDecimals, BOOL bTrimZeros,
                      BOOL bFractions)
{
    CString text;
    SetCtrlText(pDlg, nId, FormatLineWidth(nCode, nDecimals, bTrimZeros, bFractions, text));
}

void SetPointSizeText(wxWindow* pDlg, int nId, int nPoints, int nDecimals, BOOL bTrimZeros,
                      BOOL bFractions)
{
    CString text;
    SetCtrlText(pDlg, nId, FormatPointSize(nPoints, nDecimals, bTrimZeros, bFractions, text));
}

// Has no decimals or trimming to choose, because the change is a whole number, as
// ReadRelPointSizeText stores it.
void SetRelPointSizeText(wxWindow* pDlg, int nId, int nChange)
{
    SetCtrlText(pDlg, nId, FormatRelPointSize(nChange));
}
