/*
 * Holds one constant table that describes the global keywords, and offers it whole for walking in
 * order or one entry at a time by name. The entries hold no settings: an id links a keyword to a
 * value kept elsewhere, and the form, range and write rule are data for the code that reads or
 * writes the line. FormatGlobalReal does not use the table; it only turns a real value into text.
 */
#include "editor/files/common/diagram_globals.h"

#include <cstring>

namespace
{
// The full range of a signed 16-bit integer, for settings with no narrower bounds in the table.
// The type is double because lo and hi serve whole and real numbers alike.
constexpr double kAny16Lo = -32768;
constexpr double kAny16Hi = 32767;

// These macros fill GlobalKeyword by position: keyword, id, form, lo, hi, string limit, write
// rule, page set-up flag. A field added or moved in the struct has to be matched here and in the
// entries written out in full.
#define G_INT(kw, id, lo, hi)                                                                      \
    {                                                                                              \
        kw, id, gformInt, lo, hi, 0, gwriteAlways, FALSE                                           \
    }
// Differs from G_INT only in the last field, bPageSetup. The page margins are entered with G_REAL,
// so they do not carry that flag.
#define G_PAGE(kw, id, lo, hi)                                                                     \
    {                                                                                              \
        kw, id, gformInt, lo, hi, 0, gwriteAlways, TRUE                                            \
    }
#define G_REAL(kw, id, lo, hi)                                                                     \
    {                                                                                              \
        kw, id, gformReal, lo, hi, 0, gwriteAlways, FALSE                                          \
    }
#define G_BOOL(kw, id)                                                                             \
    {                                                                                              \
        kw, id, gformBool, 0, 1, 0, gwriteAlways, FALSE                                            \
    }
// The bounds 0 and 255 fit one colour component, not the packed COLORREF: pure blue is 0,0,255,
// but its packed value is 16711680.
#define G_RGB(kw, id)                                                                              \
    {                                                                                              \
        kw, id, gformRgb, 0, 255, 0, gwriteAlways, FALSE                                           \
    }

// Entries that need a string limit or a write rule other than gwriteAlways are spelled out, since
// the macros fix both. The colours take consecutive ids, so Color5 is gidColor1 + 4. SmartConnect
// is never written, yet its entry lets FindGlobalKeyword find the keyword. Do not index the table
// by id: gidTextFont has no entry, so the entries from TextColor on sit one place below their id.
const GlobalKeyword kGlobals[] = {
    G_INT("X", gidViewX, -16000, 16000),
    G_INT("Y", gidViewY, -16000, 16000),
    G_REAL("Scale", gidZoom, 10, 1000),
    G_PAGE("Orientation", gidOrientation, 1, 2),
    G_PAGE("Paper", gidPaper, kAny16Lo, kAny16Hi),
    G_PAGE("PaperWidth", gidPaperWidth, kAny16Lo, kAny16Hi),
    G_PAGE("PaperLength", gidPaperLength, kAny16Lo, kAny16Hi),
    G_REAL("PageMarginLeft", gidPageMarginLeft, 0, 2560),
    G_REAL("PageMarginTop", gidPageMarginTop, 0, 2560),
    G_REAL("PageMarginRight", gidPageMarginRight, 0, 2560),
    G_REAL("PageMarginBottom", gidPageMarginBottom, 0, 2560),
    G_PAGE("PosterRows", gidPosterRows, 1, 6),
    G_PAGE("PosterCols", gidPosterCols, 1, 6),
    G_RGB("Color1", GlobalId(gidColor1 + 0)),
    G_RGB("Color2", GlobalId(gidColor1 + 1)),
    G_RGB("Color3", GlobalId(gidColor1 + 2)),
    G_RGB("Color4", GlobalId(gidColor1 + 3)),
    G_RGB("Color5", GlobalId(gidColor1 + 4)),
    G_RGB("Color6", GlobalId(gidColor1 + 5)),
    G_RGB("Color7", GlobalId(gidColor1 + 6)),
    G_RGB("Color8", GlobalId(gidColor1 + 7)),
    G_RGB("Color9", GlobalId(gidColor1 + 8)),
    G_RGB("Color10", GlobalId(gidColor1 + 9)),
    G_RGB("Color11", GlobalId(gidColor1 + 10)),
    G_RGB("Color12", GlobalId(gidColor1 + 11)),
    G_RGB("Color13", GlobalId(gidColor1 + 12)),
    G_RGB("Color14", GlobalId(gidColor1 + 13)),
    G_RGB("Color15", GlobalId(gidColor1 + 14)),
    G_RGB("Color16", GlobalId(gidColor1 + 15)),
    G_INT("GridX", gidGridX, 8, 2560),
    G_INT("GridY", gidGridY, 8, 2560),
    G_INT("SnapX", gidSnapX, 8, 2560),
    G_INT("SnapY", gidSnapY, 8, 2560),
    G_BOOL("SnapConPtsCentersEdges", gidSnapConPtsCentersEdges),
    G_RGB("ShadowColor", gidShadowColor),
    G_INT("ShadowOpacity", gidShadowOpacity, kAny16Lo, kAny16Hi),
    G_INT("ShadowEffectType", gidShadowEffectType, kAny16Lo, kAny16Hi),
    G_INT("ShadowX", gidShadowX, kAny16Lo, kAny16Hi),
    G_INT("ShadowY", gidShadowY, kAny16Lo, kAny16Hi),
    G_INT("ShadowBlurRadius", gidShadowBlurRadius, kAny16Lo, kAny16Hi),
    G_BOOL("ShowGrid", gidShowGrid),
    G_BOOL("AlignToGrid", gidAlignToGrid),
    G_BOOL("AlignToGridConPts", gidAlignToGridConPts),
    G_INT("AttachMode", gidAttachMode, kAny16Lo, kAny16Hi),
    G_INT("SBarWidth", gidSBarWidth, 90, 300),
    {"SBarWidthOrg", gidSBarWidthOrg, gformInt, 90, 300, 0, gwriteWhenSetAndDiffers, FALSE},
    G_INT("SBarFigCols", gidSBarFigCols, 1, 10),
    G_INT("SBarLblCols", gidSBarLblCols, 1, 10),
    G_INT("SBarConCols", gidSBarConCols, 1, 10),
    G_INT("SBarFigHeight", gidSBarFigHeight, 12, 100),
    G_INT("SBarLblHeight", gidSBarLblHeight, 12, 100),
    G_INT("SBarConHeight", gidSBarConHeight, 12, 100),
    {"Parent", gidParent, gformString, 0, 0, 260, gwriteAlways, FALSE},
    G_BOOL("LargeDropMenus", gidLargeDropMenus),
    G_BOOL("FullColorIcons", gidFullColorIcons),
    {"TranspBMPs", gidTranspBMPs, gformBool, 0, 1, 0, gwriteTransparency, FALSE},
    {"TranspColor", gidTranspColor, gformRgb, 0, 255, 0, gwriteTransparency, FALSE},
    {"LastEnd", gidLastEnd, gformString, 0, 0, 260, gwriteAlways, FALSE},
    G_INT("LastEndLen", gidLastEndLen, 0, 256),
    G_BOOL("EnableConPts", gidEnableConPts),
    {"AutoLabelStyle", gidAutoLabelStyle, gformString, 0, 0, 30, gwriteWhenNamesFigStyle, FALSE},
    {"ConLabelStyle", gidConLabelStyle, gformString, 0, 0, 30, gwriteWhenNamesFigStyle, FALSE},
    {"FlowLabelStyle", gidFlowLabelStyle, gformString, 0, 0, 30, gwriteWhenNamesFigStyle, FALSE},
    G_INT("ConPointMarks", gidConPointMarks, 0, 1),
    G_INT("CornerRadius", gidCornerRadius, kAny16Lo, kAny16Hi),
    G_INT("FigMarginMode", gidFigMarginMode, kAny16Lo, kAny16Hi),
    G_INT("FigMarginTop", gidFigMarginTop, kAny16Lo, kAny16Hi),
    G_INT("FigMarginBottom", gidFigMarginBottom, kAny16Lo, kAny16Hi),
    G_INT("FigMarginLeft", gidFigMarginLeft, kAny16Lo, kAny16Hi),
    G_INT("FigMarginRight", gidFigMarginRight, kAny16Lo, kAny16Hi),
    {"Template", gidTemplate, gformString, 0, 0, 260, gwriteWhenNotEmpty, FALSE},
    {"TextColor", gidTextColor, gformRgb, 0, 255, 0, gwriteWhenNotBlack, FALSE},
    G_BOOL("ConnectorJogs", gidConnectorJogs),
    G_INT("ConnectorJogRadius", gidConnectorJogRadius, 2, 128),
    G_BOOL("JunctionDots", gidJunctionDots),
    G_INT("FigLblPrimarySector", gidFigLblPrimarySector, 1, 12),
    G_INT("SelfReferenceRadius", gidSelfReferenceRadius, 1, 8000),
    G_BOOL("OversizeTextRect", gidOversizeTextRect),
    G_INT("LineSpacingMode", gidLineSpacingMode, kAny16Lo, kAny16Hi),
    G_REAL("LineSpacingValue", gidLineSpacingValue, -1000, 1000),
    G_INT("IconWidth", gidIconWidth, 0, 32767),
    G_INT("IconHeight", gidIconHeight, 0, 32767),
    {"LabelToFigSpacing", gidLabelToFigSpacing, gformInt, 0, 32767, 0, gwriteWhenNotNegative,
     FALSE},
    {"LabelToConSpacing", gidLabelToConSpacing, gformInt, 0, 32767, 0, gwriteWhenNotNegative,
     FALSE},
    {"SmartConnect", gidSmartConnect, gformIgnored, 0, 1, 0, gwriteNever, FALSE},
};

#undef G_INT
#undef G_PAGE
#undef G_REAL
#undef G_BOOL
#undef G_RGB
} // namespace

// The span refers to the static table, so it and pointers to its entries stay valid for the whole
// run.
std::span<const GlobalKeyword> GetGlobalKeywords()
{
    return kGlobals;
}

// Compares whole keywords with case, so "Color1" does not match "Color10" and "color1" matches
// nothing. The keyword must not be null, as strcmp would read through it; an unknown one gives a
// null result.
const GlobalKeyword* FindGlobalKeyword(const char* keyword)
{
    for (const GlobalKeyword& g : kGlobals)
        if (std::strcmp(g.pszKeyword, keyword) == 0) return &g;
    return nullptr;
}

CString FormatGlobalReal(double value)
{
    CString text;
    text.Format("%.3f", value);
    // Zeros may be cut only behind a point; without this test a text such as "100" would shrink to
    // "1".
    if (text.Find('.') >= 0)
    {
        // Zeros go before the point: 12.5 becomes "12.500" and then "12.5", while 100 becomes
        // "100.000", "100." and then "100". In the other order the point would not yet be last and
        // would stay.
        text.TrimRight('0');
        text.TrimRight('.');
    }
    return text;
}
