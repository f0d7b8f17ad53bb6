// Builds figure symbols of the built-in shape kinds for tests: an Outline
// list of Rects, Ellipses, Polylines and Lines in box units, then the text
// boxes (optionally framed), the kind taken from the name.
#pragma once

#include "editor/model/symbols/figure_symbol.h"
#include "editor/model/symbols/symbol_code.h"

#include <gtest/gtest.h>

#include <vector>

class CShapeBuilder
{
public:
    explicit CShapeBuilder(const char* name) : m_w(m_s.GetCodeBuffer(), CFigureSymbol::kCodeSize)
    {
        m_s.m_strName = name;
    }
    CShapeBuilder& Rect(float l, float t, float r, float b)
    {
        EXPECT_TRUE(m_w.PutRect(SOP_RECT, CFloatRect(l, t, r, b)));
        return *this;
    }
    CShapeBuilder& Ellipse(float l, float t, float r, float b)
    {
        EXPECT_TRUE(m_w.PutRect(SOP_ELLIPSE, CFloatRect(l, t, r, b)));
        return *this;
    }
    CShapeBuilder& Line(float x1, float y1, float x2, float y2)
    {
        EXPECT_TRUE(m_w.PutLine(CFloatPoint(x1, y1), CFloatPoint(x2, y2)));
        return *this;
    }
    CShapeBuilder& Poly(const std::vector<CFloatPoint>& pts)
    {
        EXPECT_TRUE(m_w.PutPoints(SOP_POLYLINE, (int)pts.size(), pts.data()));
        return *this;
    }
    // A Polyline of n points, all at (x, y), with some set apart.
    CShapeBuilder& PolyN(int n, std::initializer_list<std::pair<int, CFloatPoint>> set = {})
    {
        std::vector<CFloatPoint> pts(n, CFloatPoint(1024, 1024));
        for (auto& [k, p] : set)
            pts[k] = p;
        return Poly(pts);
    }
    CShapeBuilder& Box(float l, float t, float r, float b)
    {
        m_boxes.push_back({CFloatRect(l, t, r, b), CFloatRect(), 0, false});
        return *this;
    }
    CShapeBuilder& FramedBox(const CFloatRect& box, const CFloatRect& frame, int sideFlags = 0)
    {
        m_boxes.push_back({box, frame, sideFlags, true});
        return *this;
    }
    // A Fill list of one Polygon, written after the Outline list.
    CShapeBuilder& Fill(const std::vector<CFloatPoint>& pts)
    {
        m_fill = pts;
        return *this;
    }
    CShapeBuilder& Zone(const std::vector<CFloatPoint>& pts)
    {
        EXPECT_NE(0, m_s.m_hotZone.SetPoints((int)pts.size(), pts.data()));
        return *this;
    }
    // Ends the Outline list, appends the text boxes and sets the kind.
    CFigureSymbol Build(bool bOutline = true)
    {
        m_w.PutOp(SOP_ENDOUTLINE);
        int fill = -1;
        if (!m_fill.empty())
        {
            fill = m_w.GetUsed();
            EXPECT_TRUE(m_w.PutPoints(SOP_POLYGON, (int)m_fill.size(), m_fill.data()));
            m_w.PutOp(SOP_ENDFILL);
        }
        EXPECT_TRUE(m_s.SetLists(fill, bOutline ? 0 : -1, -1, -1, 0, m_w.GetUsed()));
        for (auto& b : m_boxes)
            EXPECT_TRUE(b.framed ? m_s.AddFramedTextBox(b.box, b.frame, b.flags)
                                 : m_s.AddTextBox(b.box));
        m_s.UpdateShapeKind();
        return m_s;
    }

private:
    struct Boxed
    {
        CFloatRect box, frame;
        int flags;
        bool framed;
    };
    CFigureSymbol m_s;
    CSymbolCodeWriter m_w;
    std::vector<Boxed> m_boxes;
    std::vector<CFloatPoint> m_fill;
};

// A figure rectangle into which box units map one to one (the primitive
// extents are width - 1 and height - 1), moved to (x, y).
inline RECT UnitRect(int x = 0, int y = 0)
{
    return RECT{x, y, x + 2049, y + 2049};
}
