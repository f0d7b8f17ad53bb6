// CDC: a device context with the platform's drawing semantics, over Cairo and
// Pango. It draws onto an image surface (the view's off-screen bitmap, memory
// bitmaps, raster export), a vector surface (PDF, SVG: printing and vector
// output), or measures only (the "DISPLAY" information context).
//
// Coordinates go through the DC's own mapping (map mode, window and viewport
// origin and extent) with integer rounding, so every primitive lands on the
// pixels the platform's rules give: rectangles leave out their right and
// bottom edges, one-pixel pens follow the pixel centres and leave out a line's
// last pixel, and shapes are not anti-aliased. On image surfaces every binary
// raster operation is exact (XOR drawn twice restores the picture bit for
// bit); vector surfaces accept only R2_COPYPEN and SRCCOPY and answer failure
// for the rest. Text is measured and placed with whole-pixel advances, and
// 8-bit strings are read in the font's code page (Windows-1252 unless its
// charset says otherwise).
#pragma once

#include "platform/base/cstring.h"
#include "platform/gdi/dc/display.h"
#include "platform/gdi/dc/gdi_objects.h"

#include <memory>

typedef struct _cairo_surface cairo_surface_t;

typedef int (*FONTENUMPROC)(const LOGFONT* lf, const TEXTMETRIC* tm, DWORD fontType, LPARAM lParam);

class CDC
{
public:
    CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;
    virtual ~CDC();

    HDC m_hDC = nullptr;
    HDC m_hAttribDC = nullptr;

    // ---- creation ----
    // "DISPLAY" makes an information context with the display's metrics: it
    // measures text and answers device capabilities but draws nothing.
    BOOL CreateDC(LPCSTR driver, LPCSTR device = nullptr, LPCSTR output = nullptr,
                  const void* init = nullptr);
    BOOL CreateIC(LPCSTR driver, LPCSTR device = nullptr, LPCSTR output = nullptr,
                  const void* init = nullptr);
    // A memory DC with a 1 x 1 monochrome bitmap selected, compatible with the
    // given DC (the display when null).
    BOOL CreateCompatibleDC(CDC* dc);
    // Draws onto a Cairo surface: an image surface (ARGB32 or RGB24), or a PDF,
    // SVG, PostScript or recording surface. Device units are pixels on an image
    // surface and dots of the given resolution on a vector surface (whose size
    // in points is given, Cairo not knowing it). A resolution of 0 takes the
    // display's for images and 600 dpi for vector surfaces.
    BOOL AttachSurface(cairo_surface_t* surface, int dpi = 0, double widthPt = 0,
                       double heightPt = 0);
    // Writes a PDF or SVG file of the given size in device units at dpi.
    BOOL CreatePdfFile(const char* path, int widthDev, int heightDev, int dpi);
    BOOL CreateSvgFile(const char* path, int widthDev, int heightDev, int dpi);
    BOOL DeleteDC();
    // Ends the current page of a vector surface and starts the next.
    int StartPage();
    int EndPage();

    HDC GetSafeHdc() const { return m_hDC; }
    operator HDC() const { return m_hDC; }
    static CDC* FromHandle(HDC h) { return reinterpret_cast<CDC*>(h); }

    bool IsImageSurface() const;
    bool IsVectorSurface() const;
    bool IsInfoContext() const;
    // The surface drawn on (a memory DC's selected bitmap), or null.
    cairo_surface_t* GetSurface() const;
    // Makes pending drawing visible in the surface's memory.
    void Flush();
    // Why the last call that failed did so, empty when none failed.
    CString GetLastErrorText() const;

    // ---- state ----
    virtual int SaveDC();
    virtual BOOL RestoreDC(int saved);
    int GetDeviceCaps(int index) const;

    // The fewest device pixels a line is drawn wide (1, as a screen draws
    // it); a picture drawn enlarged to be reduced afterwards sets the
    // enlargement, so that its lines are not thinner than on screen. A
    // Graphics made on the DC takes it over.
    void SetMinLinePixels(int nPixels);
    int GetMinLinePixels() const;

    // ---- mapping ----
    virtual int SetMapMode(int mode);
    int GetMapMode() const;
    virtual CPoint SetWindowOrg(int x, int y);
    CPoint SetWindowOrg(POINT p) { return SetWindowOrg(p.x, p.y); }
    CPoint GetWindowOrg() const;
    CPoint OffsetWindowOrg(int dx, int dy);
    virtual CSize SetWindowExt(int cx, int cy);
    CSize SetWindowExt(SIZE s) { return SetWindowExt(s.cx, s.cy); }
    CSize GetWindowExt() const;
    CSize ScaleWindowExt(int xNum, int xDenom, int yNum, int yDenom);
    virtual CPoint SetViewportOrg(int x, int y);
    CPoint SetViewportOrg(POINT p) { return SetViewportOrg(p.x, p.y); }
    CPoint GetViewportOrg() const;
    CPoint OffsetViewportOrg(int dx, int dy);
    virtual CSize SetViewportExt(int cx, int cy);
    CSize SetViewportExt(SIZE s) { return SetViewportExt(s.cx, s.cy); }
    CSize GetViewportExt() const;
    CSize ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom);
    void LPtoDP(LPPOINT pts, int count = 1) const;
    void LPtoDP(LPRECT rect) const;
    void LPtoDP(LPSIZE size) const;
    void DPtoLP(LPPOINT pts, int count = 1) const;
    void DPtoLP(LPRECT rect) const;
    void DPtoLP(LPSIZE size) const;

    // ---- clipping ----
    int GetClipBox(LPRECT rect) const;
    virtual int IntersectClipRect(int l, int t, int r, int b);
    int IntersectClipRect(const RECT* rc)
    {
        return IntersectClipRect(rc->left, rc->top, rc->right, rc->bottom);
    }
    virtual int ExcludeClipRect(int l, int t, int r, int b);
    int ExcludeClipRect(const RECT* rc)
    {
        return ExcludeClipRect(rc->left, rc->top, rc->right, rc->bottom);
    }
    // The region is in device units; null removes the clip region.
    virtual int SelectClipRgn(CRgn* rgn);
    int SelectClipRgn(CRgn* rgn, int mode);
    int OffsetClipRgn(int dx, int dy);
    BOOL PtVisible(int x, int y) const;
    BOOL RectVisible(const RECT* rc) const;

    // ---- objects ----
    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    CFont* SelectObject(CFont* font);
    CBitmap* SelectObject(CBitmap* bitmap);
    int SelectObject(CRgn* rgn);
    virtual HGDIOBJ SelectObject(HGDIOBJ h);
    CGdiObject* SelectStockObject(int index);
    HGDIOBJ GetCurrentObject(UINT type) const;
    CPen* GetCurrentPen() const;
    CBrush* GetCurrentBrush() const;
    CFont* GetCurrentFont() const;
    CBitmap* GetCurrentBitmap() const;

    // ---- attributes ----
    virtual COLORREF SetTextColor(COLORREF c);
    COLORREF GetTextColor() const;
    virtual COLORREF SetBkColor(COLORREF c);
    COLORREF GetBkColor() const;
    virtual int SetBkMode(int mode);
    int GetBkMode() const;
    // On a vector surface only R2_COPYPEN is accepted; other modes answer 0.
    virtual int SetROP2(int mode);
    int GetROP2() const;
    virtual int SetPolyFillMode(int mode);
    int GetPolyFillMode() const;
    virtual UINT SetTextAlign(UINT flags);
    UINT GetTextAlign() const;
    int SetStretchBltMode(int mode);
    int GetStretchBltMode() const;
    CPoint SetBrushOrg(int x, int y);
    CPoint SetBrushOrg(POINT p) { return SetBrushOrg(p.x, p.y); }
    CPoint GetBrushOrg() const;
    int SetArcDirection(int dir);
    int GetArcDirection() const;
    BOOL SetMiterLimit(float limit);
    int SetTextCharacterExtra(int extra);
    int GetTextCharacterExtra() const;

    // ---- lines and shapes ----
    virtual CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT p) { return MoveTo(p.x, p.y); }
    CPoint GetCurrentPosition() const;
    virtual BOOL LineTo(int x, int y);
    BOOL LineTo(POINT p) { return LineTo(p.x, p.y); }
    virtual BOOL Polyline(const POINT* pts, int count);
    BOOL PolylineTo(const POINT* pts, int count);
    virtual BOOL Polygon(const POINT* pts, int count);
    virtual BOOL PolyPolygon(const POINT* pts, const INT* counts, int polyCount);
    BOOL PolyPolyline(const POINT* pts, const DWORD* counts, int polyCount);
    virtual BOOL Rectangle(int l, int t, int r, int b);
    BOOL Rectangle(const RECT* rc) { return Rectangle(rc->left, rc->top, rc->right, rc->bottom); }
    virtual BOOL Ellipse(int l, int t, int r, int b);
    BOOL Ellipse(const RECT* rc) { return Ellipse(rc->left, rc->top, rc->right, rc->bottom); }
    virtual BOOL RoundRect(int l, int t, int r, int b, int w, int h);
    BOOL RoundRect(const RECT* rc, POINT corner)
    {
        return RoundRect(rc->left, rc->top, rc->right, rc->bottom, corner.x, corner.y);
    }
    virtual BOOL Arc(int l, int t, int r, int b, int x1, int y1, int x2, int y2);
    BOOL Arc(const RECT* rc, POINT start, POINT end)
    {
        return Arc(rc->left, rc->top, rc->right, rc->bottom, start.x, start.y, end.x, end.y);
    }
    BOOL ArcTo(int l, int t, int r, int b, int x1, int y1, int x2, int y2);
    virtual BOOL Chord(int l, int t, int r, int b, int x1, int y1, int x2, int y2);
    BOOL Chord(const RECT* rc, POINT start, POINT end)
    {
        return Chord(rc->left, rc->top, rc->right, rc->bottom, start.x, start.y, end.x, end.y);
    }
    virtual BOOL Pie(int l, int t, int r, int b, int x1, int y1, int x2, int y2);
    BOOL Pie(const RECT* rc, POINT start, POINT end)
    {
        return Pie(rc->left, rc->top, rc->right, rc->bottom, start.x, start.y, end.x, end.y);
    }
    virtual BOOL PolyBezier(const POINT* pts, int count);
    BOOL PolyBezierTo(const POINT* pts, int count);

    // ---- paths ----
    virtual BOOL BeginPath();
    virtual BOOL EndPath();
    BOOL AbortPath();
    BOOL CloseFigure();
    virtual BOOL StrokePath();
    virtual BOOL FillPath();
    virtual BOOL StrokeAndFillPath();
    BOOL SelectClipPath(int mode);

    // ---- fills and pixels ----
    virtual void FillRect(const RECT* rc, CBrush* brush);
    BOOL FillRect(const RECT* rc, HBRUSH brush);
    virtual void FrameRect(const RECT* rc, CBrush* brush);
    void InvertRect(const RECT* rc);
    void FillSolidRect(const RECT* rc, COLORREF c);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF c);
    void Draw3dRect(const RECT* rc, COLORREF topLeft, COLORREF bottomRight);
    void Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight);
    void DrawFocusRect(const RECT* rc);
    BOOL FillRgn(CRgn* rgn, CBrush* brush);
    BOOL FrameRgn(CRgn* rgn, CBrush* brush, int w, int h);
    BOOL PaintRgn(CRgn* rgn);
    BOOL InvertRgn(CRgn* rgn);
    virtual BOOL PatBlt(int x, int y, int w, int h, DWORD rop);
    virtual COLORREF SetPixel(int x, int y, COLORREF c);
    COLORREF SetPixel(POINT p, COLORREF c) { return SetPixel(p.x, p.y, c); }
    BOOL SetPixelV(int x, int y, COLORREF c) { return SetPixel(x, y, c) != CLR_INVALID; }
    COLORREF GetPixel(int x, int y) const;
    COLORREF GetPixel(POINT p) const { return GetPixel(p.x, p.y); }
    virtual BOOL ExtFloodFill(int x, int y, COLORREF c, UINT type);
    BOOL FloodFill(int x, int y, COLORREF c) { return ExtFloodFill(x, y, c, FLOODFILLBORDER); }

    // ---- bitmaps ----
    virtual BOOL BitBlt(int x, int y, int w, int h, CDC* src, int xSrc, int ySrc, DWORD rop);
    virtual BOOL StretchBlt(int x, int y, int w, int h, CDC* src, int xSrc, int ySrc, int wSrc,
                            int hSrc, DWORD rop);
    // Copies the source except the pixels of the key colour.
    BOOL TransparentBlt(int x, int y, int w, int h, CDC* src, int xSrc, int ySrc, int wSrc,
                        int hSrc, UINT key);
    virtual int SetDIBitsToDevice(int x, int y, DWORD w, DWORD h, int xSrc, int ySrc,
                                  UINT startScan, UINT scanLines, const void* bits,
                                  const BITMAPINFO* bmi, UINT usage);
    virtual int StretchDIBits(int x, int y, int w, int h, int xSrc, int ySrc, int wSrc, int hSrc,
                              const void* bits, const BITMAPINFO* bmi, UINT usage, DWORD rop);

    // ---- text ----
    virtual BOOL TextOut(int x, int y, LPCSTR text, int count);
    BOOL TextOut(int x, int y, const CString& s) { return TextOut(x, y, s, s.GetLength()); }
    BOOL TextOutW(int x, int y, const wchar_t* text, int count);
    virtual BOOL ExtTextOut(int x, int y, UINT options, const RECT* rc, LPCSTR text, UINT count,
                            const INT* dx);
    BOOL ExtTextOut(int x, int y, UINT options, const RECT* rc, const CString& s, const INT* dx)
    {
        return ExtTextOut(x, y, options, rc, s, (UINT)s.GetLength(), dx);
    }
    virtual BOOL ExtTextOutW(int x, int y, UINT options, const RECT* rc, const wchar_t* text,
                             UINT count, const INT* dx);
    virtual int DrawText(LPCSTR text, int count, LPRECT rc, UINT format);
    int DrawText(const CString& s, LPRECT rc, UINT format)
    {
        return DrawText(s, s.GetLength(), rc, format);
    }
    int DrawTextW(const wchar_t* text, int count, LPRECT rc, UINT format);
    CSize GetTextExtent(LPCSTR text, int count) const;
    CSize GetTextExtent(const CString& s) const { return GetTextExtent(s, s.GetLength()); }
    CSize GetTextExtentW(const wchar_t* text, int count) const;
    CSize GetOutputTextExtent(LPCSTR text, int count) const { return GetTextExtent(text, count); }
    BOOL GetTextExtentPoint32(LPCSTR text, int count, LPSIZE size) const;
    // How many characters fit into maxExtent, with each one's end position.
    BOOL GetTextExtentExPoint(LPCSTR text, int count, int maxExtent, int* fit, int* dx,
                              LPSIZE size) const;
    BOOL GetTextMetrics(LPTEXTMETRIC tm) const;
    int GetTextFace(int count, LPSTR face) const;
    CString GetTextFace() const;
    BOOL GetCharWidth(UINT first, UINT last, int* widths) const;
    BOOL GetCharABCWidths(UINT first, UINT last, ABC* abc) const;
    int EnumFontFamilies(LPCSTR family, FONTENUMPROC proc, LPARAM lParam) const;

    // The drawing state behind the members, for the drawing layer's own use.
    struct Impl;
    Impl& GetImpl() const { return *m_impl; }

protected:
    std::unique_ptr<Impl> m_impl;
};

// The Win32 function forms of the bitmap and DIB calls the drawing code makes.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* bmi, UINT usage);
// Reads rows of a bitmap into a DIB of the bit count the header asks for
// (1, 4, 8, 16, 24 or 32). With bits null it fills in the header (and the
// colour table for 8 bits or fewer) only.
int GetDIBits(HDC dc, HBITMAP bitmap, UINT startScan, UINT scanLines, void* bits, BITMAPINFO* bmi,
              UINT usage);
int SetDIBits(HDC dc, HBITMAP bitmap, UINT startScan, UINT scanLines, const void* bits,
              const BITMAPINFO* bmi, UINT usage);
// A DIB section: 32-bit top-down DIBs (negative height), whose bits the
// caller reads and writes directly and the drawing calls draw into. Other
// layouts are refused.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* bmi, UINT usage, void** bits, void* section,
                         DWORD offset);
int SetDIBitsToDevice(HDC dc, int x, int y, DWORD w, DWORD h, int xSrc, int ySrc, UINT startScan,
                      UINT scanLines, const void* bits, const BITMAPINFO* bmi, UINT usage);
int StretchDIBits(HDC dc, int x, int y, int w, int h, int xSrc, int ySrc, int wSrc, int hSrc,
                  const void* bits, const BITMAPINFO* bmi, UINT usage, DWORD rop);
int GetDeviceCaps(HDC dc, int index);
BOOL GdiFlush();
