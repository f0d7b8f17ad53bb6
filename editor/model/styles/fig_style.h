// A figure style or label style: the attribute record, the default size and
// texts of new figures, the automatic label, the style's connection points
// (which figures of the style inherit), its own hot-zone outline and the
// rendered previews of its picture.
#pragma once

#include "editor/model/symbols/conpt_holder.h"
#include "editor/model/attributes/fig_attribs.h"
#include "editor/model/symbols/hot_zone.h"
#include "editor/model/styles/style.h"
#include "editor/model/styles/style_image_cache.h"

class CFigureSymbol;
class CFigSymbolsLibrary;
class CZarnDoc;

class CFigStyle : public CStyle
{
public:
    CFigStyle();
    ~CFigStyle() override = default;
    CFigStyle(const CFigStyle&) = delete;
    CFigStyle& operator=(const CFigStyle&) = delete;

    void Reset();
    // Everything but the picture cache; the connection points become a
    // private copy of the other style's own list.
    void Assign(const CFigStyle& o);
    void ClearBindToStyle() { m_attribs.m_bBindToStyle = 0; }
    // Stores integer box points (0..2048) as the style's own outline.
    int SetHotZonePoints(int n, const POINT* pts);
    void FreeHotZone() { m_hotZone.Free(); }
    bool HasOwnHotZone() const { return m_hotZone.HasPoints(); }
    // The style's own outline placed into a rectangle with its anchor modes
    // and rounded; 0 (out untouched) without an outline.
    int GetHotZoneInRect(int& n, POINT* pts, int capacity, const RECT& rc) const;
    // The document's figure symbol at the style's Symbol index; NULL for
    // no document or an index outside its table.
    CFigureSymbol* GetSymbolDef(const CZarnDoc* pDoc) const;
    // The style's own outline, else its symbol's (looked up in the table).
    bool HasHotZone(const CFigSymbolsLibrary* pSymbols) const;
    // The own outline's points, else the symbol's resolved for the size;
    // false without either. pts holds 2048 points.
    bool GetHotZonePoints(int& n, CFloatPoint* pts, const CFigSymbolsLibrary* pSymbols,
                          const SIZE* pSize = nullptr) const;
    // DefaultText, else the name, else "Label".
    void GetLabelText(CString& out) const;
    // Whether the drop-shadow command applies to figures of the style.
    bool CanCastShadow(const CSymbolTraits* symbol) const;
    // The effective connection-point list; none when the style offers no
    // connection points (behaviour bit 0x80000).
    CConPtList* GetConPtList(int bOwnOnly);
    // Insets the text boxes of the style's symbol by the margins for a figure
    // of the style's size; nothing for a picture style or a symbol without
    // text sectors of its own.
    void ApplyTextBoxMargins(int nLeft, int nRight, int nTop, int nBottom,
                             CFigSymbolsLibrary* pSymbols);

    BOOL m_bDisplayText = 0;
    BOOL m_bLabel = 0;
    int32_t m_nKeyCount = 0;
    BYTE m_keys[kMaxKeys] = {};
    CFigAttribs m_attribs;
    BOOL m_bAutoLabel = 0;
    CString m_strAutoLabelText;
    CConPtHolder m_conPts;
    CHotZone m_hotZone;
    int32_t m_nHeight = 172;
    int32_t m_nWidth = 256;
    CString m_strDefaultText;
    CString m_strTextInits;
    // Rendered previews of the style's picture by size; not copied by Assign.
    CStyleImageCache m_imageCache;

    // The extent of a text in the style's font with its TextInits on top,
    // wrapped to the width when the width is positive (fig_style_text.cpp).
    void MeasureText(CSize& size, const char* pszText, int nWidth) const;

protected:
    int LookupUmlKind() const override;
};
