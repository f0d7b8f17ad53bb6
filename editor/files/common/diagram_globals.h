// The global keywords of a diagram file: the document settings written after
// the header, one line each, in the order of the table. Each entry gives the
// keyword, its value form, the range a read value must lie in, the limit of a
// string, when the writer writes the line, and whether a template read leaves
// it alone (page set-up). The reader recognises them at the top level only;
// the order of the lines in a file does not matter.
#pragma once

#include "platform/base/cstring.h"

#include <span>

enum GlobalForm
{
    gformInt,    // "%d" of a 16-bit value
    gformReal,   // "%.3f" with trailing zeros and point removed
    gformBool,   // "TRUE" / "FALSE"
    gformRgb,    // "r,g,b"
    gformString, // a delimited string
    gformIgnored // read as a bool and dropped
};

enum GlobalWrite
{
    gwriteAlways,
    gwriteNever,
    gwriteWhenSetAndDiffers, // SBarWidthOrg: when not -1 and not SBarWidth
    gwriteTransparency,      // TranspBMPs/TranspColor: when either differs from TRUE and 255,0,255
    gwriteWhenNamesFigStyle, // the label style names: when they name a figure style of the document
    gwriteWhenNotEmpty,
    gwriteWhenNotBlack,
    gwriteWhenNotNegative,
};

// One id per setting a global keyword carries.
enum GlobalId
{
    gidViewX,
    gidViewY,
    gidZoom,
    gidOrientation,
    gidPaper,
    gidPaperWidth,
    gidPaperLength,
    gidPageMarginLeft,
    gidPageMarginTop,
    gidPageMarginRight,
    gidPageMarginBottom,
    gidPosterRows,
    gidPosterCols,
    gidColor1, // gidColor1 + i for Color(i+1), i = 0..15
    gidColor16 = gidColor1 + 15,
    gidGridX,
    gidGridY,
    gidSnapX,
    gidSnapY,
    gidSnapConPtsCentersEdges,
    gidShadowColor,
    gidShadowOpacity,
    gidShadowEffectType,
    gidShadowX,
    gidShadowY,
    gidShadowBlurRadius,
    gidShowGrid,
    gidAlignToGrid,
    gidAlignToGridConPts,
    gidAttachMode,
    gidSBarWidth,
    gidSBarWidthOrg,
    gidSBarFigCols,
    gidSBarLblCols,
    gidSBarConCols,
    gidSBarFigHeight,
    gidSBarLblHeight,
    gidSBarConHeight,
    gidParent,
    gidLargeDropMenus,
    gidFullColorIcons,
    gidTranspBMPs,
    gidTranspColor,
    gidLastEnd,
    gidLastEndLen,
    gidEnableConPts,
    gidAutoLabelStyle,
    gidConLabelStyle,
    gidFlowLabelStyle,
    gidConPointMarks,
    gidCornerRadius,
    gidFigMarginMode,
    gidFigMarginTop,
    gidFigMarginBottom,
    gidFigMarginLeft,
    gidFigMarginRight,
    gidTemplate,
    gidTextFont, // the font keys, in the place the writer writes them
    gidTextColor,
    gidConnectorJogs,
    gidConnectorJogRadius,
    gidJunctionDots,
    gidFigLblPrimarySector,
    gidSelfReferenceRadius,
    gidOversizeTextRect,
    gidLineSpacingMode,
    gidLineSpacingValue,
    gidIconWidth,
    gidIconHeight,
    gidLabelToFigSpacing,
    gidLabelToConSpacing,
    gidSmartConnect,
    gidCount
};

struct GlobalKeyword
{
    const char* pszKeyword;
    GlobalId id;
    GlobalForm form;
    double lo;
    double hi;
    int nMaxLength; // strings only
    GlobalWrite write;
    BOOL bPageSetup; // not read when the template flag is set
};

// The whole table in writing order. The font keys (gidTextFont) are not in
// it: they are read and written by the font keyword reader.
std::span<const GlobalKeyword> GetGlobalKeywords();
const GlobalKeyword* FindGlobalKeyword(const char* keyword);

// Where a loader puts the value of a global keyword: one typed pointer, or
// none when the setting is not kept.
struct GlobalRef
{
    int* pInt = nullptr;
    double* pDouble = nullptr;
    float* pFloat = nullptr;
    BOOL* pBool = nullptr;
    COLORREF* pColor = nullptr;
    CString* pString = nullptr;
};

// A "real" written as "%.3f" with trailing zeros and a trailing point removed.
CString FormatGlobalReal(double value);
