// CMetaFileDC: a device context that records what is drawn on it as an
// enhanced metafile or a Windows metafile instead of drawing it. It measures
// text and keeps mapping and selections through a "DISPLAY" information
// context, so that callers asking for extents get real answers, and writes
// each drawing call as records (metafile_writer.h). Objects are recorded
// once per distinct pen, brush or font and selected by index after that;
// stock objects are recorded as such. DrawText is recorded line by line
// (without word wrapping, tabs or ellipses); flood fills and raster
// operations other than copies and pattern fills are not recorded. What is
// not recorded answers failure.
#pragma once

#include "platform/gdi/dc/dc.h"
#include "platform/gdi/metafile/metafile.h"
#include "platform/gdi/metafile/metafile_writer.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class CMetaFileDC : public CDC
{
public:
    CMetaFileDC();
    ~CMetaFileDC() override;

    // An enhanced metafile. frame: the picture frame in 0.01 mm (NULL: the
    // reference device's whole screen); description: "program\0picture\0\0"
    // style text whose NULs are kept up to the double NUL; file: written on
    // close when not NULL. refDC NULL is the display.
    BOOL CreateEnhanced(CDC* refDC, LPCSTR file, LPCRECT frame, LPCSTR description);
    // A Windows metafile (standard, without placeable header).
    BOOL Create(LPCSTR file = nullptr, CDC* refDC = nullptr);
    HENHMETAFILE CloseEnhanced();
    HMETAFILE Close();
    // The recorded bytes; the DC is spent afterwards.
    std::vector<BYTE> CloseBytes();
    bool IsRecording() const { return m_writer != nullptr; }

    int SaveDC() override;
    BOOL RestoreDC(int saved) override;
    int SetMapMode(int mode) override;
    CPoint SetWindowOrg(int x, int y) override;
    CSize SetWindowExt(int cx, int cy) override;
    CPoint SetViewportOrg(int x, int y) override;
    CSize SetViewportExt(int cx, int cy) override;
    int IntersectClipRect(int l, int t, int r, int b) override;
    int ExcludeClipRect(int l, int t, int r, int b) override;
    int SelectClipRgn(CRgn* rgn) override;
    using CDC::SelectObject;
    HGDIOBJ SelectObject(HGDIOBJ h) override;
    COLORREF SetTextColor(COLORREF c) override;
    COLORREF SetBkColor(COLORREF c) override;
    int SetBkMode(int mode) override;
    int SetROP2(int mode) override;
    int SetPolyFillMode(int mode) override;
    UINT SetTextAlign(UINT flags) override;
    CPoint MoveTo(int x, int y) override;
    BOOL LineTo(int x, int y) override;
    BOOL Polyline(const POINT* pts, int count) override;
    BOOL Polygon(const POINT* pts, int count) override;
    BOOL PolyPolygon(const POINT* pts, const INT* counts, int polyCount) override;
    BOOL Rectangle(int l, int t, int r, int b) override;
    BOOL Ellipse(int l, int t, int r, int b) override;
    BOOL RoundRect(int l, int t, int r, int b, int w, int h) override;
    BOOL Arc(int l, int t, int r, int b, int x1, int y1, int x2, int y2) override;
    BOOL Chord(int l, int t, int r, int b, int x1, int y1, int x2, int y2) override;
    BOOL Pie(int l, int t, int r, int b, int x1, int y1, int x2, int y2) override;
    BOOL PolyBezier(const POINT* pts, int count) override;
    BOOL BeginPath() override;
    BOOL EndPath() override;
    BOOL StrokePath() override;
    BOOL FillPath() override;
    BOOL StrokeAndFillPath() override;
    void FillRect(const RECT* rc, CBrush* brush) override;
    void FrameRect(const RECT* rc, CBrush* brush) override;
    BOOL PatBlt(int x, int y, int w, int h, DWORD rop) override;
    COLORREF SetPixel(int x, int y, COLORREF c) override;
    BOOL ExtFloodFill(int x, int y, COLORREF c, UINT type) override;
    BOOL BitBlt(int x, int y, int w, int h, CDC* src, int xSrc, int ySrc, DWORD rop) override;
    BOOL StretchBlt(int x, int y, int w, int h, CDC* src, int xSrc, int ySrc, int wSrc, int hSrc,
                    DWORD rop) override;
    int SetDIBitsToDevice(int x, int y, DWORD w, DWORD h, int xSrc, int ySrc, UINT startScan,
                          UINT scanLines, const void* bits, const BITMAPINFO* bmi,
                          UINT usage) override;
    int StretchDIBits(int x, int y, int w, int h, int xSrc, int ySrc, int wSrc, int hSrc,
                      const void* bits, const BITMAPINFO* bmi, UINT usage, DWORD rop) override;
    BOOL TextOut(int x, int y, LPCSTR text, int count) override;
    BOOL ExtTextOut(int x, int y, UINT options, const RECT* rc, LPCSTR text, UINT count,
                    const INT* dx) override;
    int DrawText(LPCSTR text, int count, LPRECT rc, UINT format) override;

private:
    BOOL Start(MetafileKind kind, CDC* refDC, LPCSTR file);
    // The writer's index for an object, recording it the first time.
    int ObjectIndex(HGDIOBJ h);
    // Fills a rectangle with a brush without the pen, as FillRect does.
    BOOL RecordFill(const RECT& rc, HGDIOBJ brush);

    std::unique_ptr<CMetafileWriter> m_writer;
    std::string m_file;
    std::map<std::string, int> m_objects; // recorded object by its logical description
    int m_depth = 0;                      // SaveDC nesting
};
