// Drawing objects: pens, brushes, fonts, bitmaps and regions, each addressed by
// a handle (a small stable number) and wrapped by the class the drawing code
// uses (CPen, CBrush, CFont, CBitmap, CRgn). The handle functions and the
// wrapper members answer as the platform's drawing objects did: failure for an
// unknown handle, stock objects that deleting leaves alone, regions in device
// coordinates. Bitmaps are Cairo image surfaces; GetBitmapSurface hands one to
// the layers that show or encode it.
#pragma once

#include "platform/gdi/dc/gdi_types.h"

typedef struct _cairo_surface cairo_surface_t;

class CDC;
class CBitmap;

HGDIOBJ GetStockObject(int index);
BOOL DeleteObject(HGDIOBJ h);
int GetObject(HGDIOBJ h, int size, void* out);
DWORD GetObjectType(HGDIOBJ h);
// Number of live (non-stock) drawing objects: leak checks in tests.
size_t GdiObjectCount();

HPEN CreatePen(int style, int width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* lp);
HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD styleCount,
                  const DWORD* styles);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateHatchBrush(int hatch, COLORREF color);
HBRUSH CreatePatternBrush(HBITMAP bitmap);
HBRUSH CreateBrushIndirect(const LOGBRUSH* lb);
HFONT CreateFontIndirect(const LOGFONT* lf);
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                 DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                 DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCSTR face);
// A bitmap of 1 (monochrome) or 32 bits; other depths are kept as 32 bits and
// report their nominal depth. Initial bits are rows padded to 16 bits, top down.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitCount, const void* bits);
HBITMAP CreateBitmapIndirect(const BITMAP* bm);
// A colour bitmap holding a copy of an image surface's pixels.
HBITMAP CreateBitmapFromSurface(cairo_surface_t* surface);
// The image surface behind a bitmap (RGB24, or A-less black and white pixels
// for monochrome bitmaps); the bitmap keeps ownership. Null for other handles.
cairo_surface_t* GetBitmapSurface(HBITMAP h);
BOOL GetBitmapDimensionEx(HBITMAP h, SIZE* size);
BOOL SetBitmapDimensionEx(HBITMAP h, int cx, int cy, SIZE* old);

HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* r);
HRGN CreateEllipticRgn(int left, int top, int right, int bottom);
HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int w, int h);
HRGN CreatePolygonRgn(const POINT* pts, int count, int mode);
HRGN CreatePolyPolygonRgn(const POINT* pts, const INT* counts, int polyCount, int mode);
int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode);
BOOL EqualRgn(HRGN a, HRGN b);
int OffsetRgn(HRGN h, int dx, int dy);
BOOL PtInRegion(HRGN h, int x, int y);
BOOL RectInRegion(HRGN h, const RECT* r);
int GetRgnBox(HRGN h, RECT* box);
BOOL SetRectRgn(HRGN h, int left, int top, int right, int bottom);

class CGdiObject
{
public:
    CGdiObject() = default;
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;
    virtual ~CGdiObject();

    HGDIOBJ m_hObject = nullptr;

    operator HGDIOBJ() const { return m_hObject; }
    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    BOOL Attach(HGDIOBJ h);
    HGDIOBJ Detach();
    BOOL DeleteObject();
    int GetObject(int size, void* out) const { return ::GetObject(m_hObject, size, out); }
    UINT GetObjectType() const { return (UINT)::GetObjectType(m_hObject); }
    BOOL CreateStockObject(int index);
    BOOL UnrealizeObject() { return m_hObject != nullptr; }

    // A wrapper for a handle the caller does not own; the same wrapper comes
    // back for the same handle until the handle is deleted.
    static CGdiObject* FromHandle(HGDIOBJ h);
};

class CPen : public CGdiObject
{
public:
    CPen() = default;
    CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
    CPen(int style, int width, const LOGBRUSH* brush, int styleCount = 0,
         const DWORD* styles = nullptr)
    {
        CreatePen(style, width, brush, styleCount, styles);
    }
    BOOL CreatePen(int style, int width, COLORREF color);
    BOOL CreatePen(int style, int width, const LOGBRUSH* brush, int styleCount = 0,
                   const DWORD* styles = nullptr);
    BOOL CreatePenIndirect(const LOGPEN* lp);
    operator HPEN() const { return (HPEN)m_hObject; }
    int GetLogPen(LOGPEN* lp) const { return ::GetObject(m_hObject, sizeof(LOGPEN), lp); }
    int GetExtLogPen(EXTLOGPEN* lp) const { return ::GetObject(m_hObject, sizeof(EXTLOGPEN), lp); }
    static CPen* FromHandle(HPEN h) { return static_cast<CPen*>(CGdiObject::FromHandle(h)); }
};

class CBrush : public CGdiObject
{
public:
    CBrush() = default;
    explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
    CBrush(int hatch, COLORREF color) { CreateHatchBrush(hatch, color); }
    explicit CBrush(CBitmap* bitmap) { CreatePatternBrush(bitmap); }
    BOOL CreateSolidBrush(COLORREF color);
    BOOL CreateHatchBrush(int hatch, COLORREF color);
    BOOL CreatePatternBrush(CBitmap* bitmap);
    BOOL CreateBrushIndirect(const LOGBRUSH* lb);
    operator HBRUSH() const { return (HBRUSH)m_hObject; }
    int GetLogBrush(LOGBRUSH* lb) const { return ::GetObject(m_hObject, sizeof(LOGBRUSH), lb); }
    static CBrush* FromHandle(HBRUSH h) { return static_cast<CBrush*>(CGdiObject::FromHandle(h)); }
};

class CFont : public CGdiObject
{
public:
    BOOL CreateFontIndirect(const LOGFONT* lf);
    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                    BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision,
                    BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily, LPCSTR face);
    // Size in tenths of a point on the given device (the display when null).
    BOOL CreatePointFont(int pointSize10, LPCSTR face, CDC* dc = nullptr);
    BOOL CreatePointFontIndirect(const LOGFONT* lf, CDC* dc = nullptr);
    operator HFONT() const { return (HFONT)m_hObject; }
    int GetLogFont(LOGFONT* lf) const { return ::GetObject(m_hObject, sizeof(LOGFONT), lf); }
    static CFont* FromHandle(HFONT h) { return static_cast<CFont*>(CGdiObject::FromHandle(h)); }
};

class CBitmap : public CGdiObject
{
public:
    BOOL CreateBitmap(int width, int height, UINT planes, UINT bitCount, const void* bits);
    BOOL CreateBitmapIndirect(const BITMAP* bm);
    BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
    BOOL CreateDiscardableBitmap(CDC* dc, int width, int height)
    {
        return CreateCompatibleBitmap(dc, width, height);
    }
    operator HBITMAP() const { return (HBITMAP)m_hObject; }
    int GetBitmap(BITMAP* bm) const { return ::GetObject(m_hObject, sizeof(BITMAP), bm); }
    // Pixels as rows padded to 16 bits, top down, in the bitmap's nominal depth
    // (1 or 32 bits).
    DWORD GetBitmapBits(DWORD count, void* bits) const;
    DWORD SetBitmapBits(DWORD count, const void* bits);
    CSize GetBitmapDimension() const;
    CSize SetBitmapDimension(int cx, int cy);
    static CBitmap* FromHandle(HBITMAP h)
    {
        return static_cast<CBitmap*>(CGdiObject::FromHandle(h));
    }
};

class CRgn : public CGdiObject
{
public:
    BOOL CreateRectRgn(int l, int t, int r, int b);
    BOOL CreateRectRgnIndirect(const RECT* rc);
    BOOL CreateEllipticRgn(int l, int t, int r, int b);
    BOOL CreateEllipticRgnIndirect(const RECT* rc)
    {
        return CreateEllipticRgn(rc->left, rc->top, rc->right, rc->bottom);
    }
    BOOL CreateRoundRectRgn(int l, int t, int r, int b, int w, int h);
    BOOL CreatePolygonRgn(const POINT* pts, int count, int mode);
    BOOL CreatePolyPolygonRgn(const POINT* pts, const INT* counts, int polyCount, int mode);
    void SetRectRgn(int l, int t, int r, int b) { ::SetRectRgn((HRGN)m_hObject, l, t, r, b); }
    void SetRectRgn(const RECT* rc)
    {
        ::SetRectRgn((HRGN)m_hObject, rc->left, rc->top, rc->right, rc->bottom);
    }
    int CombineRgn(CRgn* a, CRgn* b, int mode);
    int CopyRgn(CRgn* src) { return CombineRgn(src, nullptr, RGN_COPY); }
    BOOL EqualRgn(CRgn* other) const { return ::EqualRgn((HRGN)m_hObject, (HRGN)other->m_hObject); }
    int OffsetRgn(int dx, int dy) { return ::OffsetRgn((HRGN)m_hObject, dx, dy); }
    int OffsetRgn(POINT p) { return ::OffsetRgn((HRGN)m_hObject, p.x, p.y); }
    int GetRgnBox(RECT* box) const { return ::GetRgnBox((HRGN)m_hObject, box); }
    BOOL PtInRegion(int x, int y) const { return ::PtInRegion((HRGN)m_hObject, x, y); }
    BOOL PtInRegion(POINT p) const { return ::PtInRegion((HRGN)m_hObject, p.x, p.y); }
    BOOL RectInRegion(const RECT* rc) const { return ::RectInRegion((HRGN)m_hObject, rc); }
    operator HRGN() const { return (HRGN)m_hObject; }
    static CRgn* FromHandle(HRGN h) { return static_cast<CRgn*>(CGdiObject::FromHandle(h)); }
};
