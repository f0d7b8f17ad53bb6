// Writes metafile records: an enhanced metafile (header with the bounds, the
// frame in 0.01 mm, the description string and the reference device) or a
// Windows metafile, placeable or not (22-byte header with bounding box, units
// per inch and checksum). The calls mirror the drawing calls in logical
// coordinates; the records are made by the record library. Objects get the
// lowest free index, as players expect, and stock objects are selected by
// their stock numbers (EMF) or recreated as plain objects (WMF, which has no
// stock references). WMF coordinates are cut to 16 bits; WMF has no paths,
// so path calls answer FALSE there.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/win_types.h"

#include <map>
#include <string>
#include <vector>

enum class MetafileKind
{
    Emf,
    Wmf,
};

// The fields of a logical font the records carry; the face name in UTF-8.
struct MetafileFont
{
    LONG height = 0, width = 0, escapement = 0, orientation = 0, weight = 400;
    BYTE italic = 0, underline = 0, strikeOut = 0, charSet = 0;
    BYTE outPrecision = 0, clipPrecision = 0, quality = 0, pitchAndFamily = 0;
    std::string faceName;
};

struct MetafilePoint
{
    LONG x, y;
};

class CMetafileWriter
{
public:
    explicit CMetafileWriter(MetafileKind kind);
    ~CMetafileWriter();
    CMetafileWriter(const CMetafileWriter&) = delete;
    CMetafileWriter& operator=(const CMetafileWriter&) = delete;

    MetafileKind Kind() const { return m_kind; }

    // EMF: the frame (0.01 mm, inclusive), the description (raw bytes, its
    // parts separated by NULs; given as UTF-8 text) and the reference device
    // in pixels and millimetres.
    void SetEmfHeader(const LONG frame[4], const char* description, size_t descriptionBytes,
                      LONG devicePx[2], LONG deviceMm[2]);
    // The reference device's size in micrometres, kept in the header's
    // extension so that players can fit the frame precisely.
    void SetEmfMicrometers(LONG width, LONG height);
    // WMF: a placeable header with this bounding box and units per inch.
    void SetPlaceable(short left, short top, short right, short bottom, WORD unitsPerInch);

    BOOL SetMapMode(int mode);
    BOOL SetWindowOrg(int x, int y);
    BOOL SetWindowExt(int cx, int cy);
    BOOL SetViewportOrg(int x, int y);
    BOOL SetViewportExt(int cx, int cy);
    BOOL SaveDC();
    BOOL RestoreDC(int relative);

    // Object indices, or -1 when the table is full.
    int CreatePen(UINT style, int width, COLORREF color);
    int CreateBrush(UINT style, COLORREF color, LONG hatch);
    // A pen with end caps and joins (style with PS_GEOMETRIC and the
    // PS_ENDCAP_ and PS_JOIN_ bits), painted with a solid or hatched brush.
    int ExtCreatePen(DWORD style, DWORD width, UINT brushStyle, COLORREF color, LONG hatch);
    int CreateFont(const MetafileFont& font);
    BOOL SelectObject(int index);
    // A stock object by its stock number (WHITE_BRUSH 0 ... DEFAULT_GUI_FONT 17).
    BOOL SelectStockObject(int stock);
    BOOL DeleteObject(int index);

    BOOL SetTextColor(COLORREF c);
    BOOL SetBkColor(COLORREF c);
    BOOL SetBkMode(int mode);
    BOOL SetTextAlign(UINT align);
    BOOL SetPolyFillMode(int mode);
    BOOL SetROP2(int mode);
    BOOL SetStretchBltMode(int mode);

    BOOL MoveTo(int x, int y);
    BOOL LineTo(int x, int y);
    BOOL Polyline(const MetafilePoint* pts, int count);
    BOOL Polygon(const MetafilePoint* pts, int count);
    BOOL PolyPolygon(const MetafilePoint* pts, const int* counts, int polyCount);
    BOOL PolyBezier(const MetafilePoint* pts, int count);
    BOOL Rectangle(int l, int t, int r, int b);
    BOOL Ellipse(int l, int t, int r, int b);
    BOOL RoundRect(int l, int t, int r, int b, int w, int h);
    BOOL Arc(int l, int t, int r, int b, int x1, int y1, int x2, int y2);
    BOOL Chord(int l, int t, int r, int b, int x1, int y1, int x2, int y2);
    BOOL Pie(int l, int t, int r, int b, int x1, int y1, int x2, int y2);
    BOOL SetPixel(int x, int y, COLORREF c);

    BOOL BeginPath();
    BOOL EndPath();
    BOOL CloseFigure();
    BOOL StrokePath();
    BOOL FillPath();
    BOOL StrokeAndFillPath();

    BOOL IntersectClipRect(int l, int t, int r, int b);
    BOOL ExcludeClipRect(int l, int t, int r, int b);
    // Removes the clip region (EMF only).
    BOOL ResetClip();

    // Text in UTF-8 with one advance per character (dx, in logical units,
    // required: players place the glyphs by it). options are ETO_ flags; rc
    // the clipping or opaquing rectangle when they ask for one.
    BOOL ExtTextOut(int x, int y, UINT options, const LONG* rc, const char* text, const int* dx);

    // A packed DIB (info or core header, colour table, bits; no file header)
    // stretched from its source rectangle onto the destination.
    BOOL StretchDIBits(int x, int y, int w, int h, int xSrc, int ySrc, int wSrc, int hSrc,
                       const void* dib, size_t dibBytes, DWORD rop);

    // The metafile's bytes with the end record and the header filled in.
    // The writer is spent afterwards.
    std::vector<BYTE> Finish();
    size_t RecordCount() const { return m_nRecords; }

private:
    bool Append(char* rec); // takes ownership of a record the library made
    bool AppendBytes(const std::vector<BYTE>& rec);
    int AllocIndex();
    int CreateStockReplacement(int stock);

    MetafileKind m_kind;
    std::vector<BYTE> m_records;
    size_t m_nRecords = 0;
    std::vector<bool> m_used;           // object slots
    std::map<int, int> m_stockStandIns; // WMF: stock number to its stand-in's slot
    size_t m_peak = 0;
    bool m_bFinished = false;

    LONG m_frame[4] = {0, 0, 0, 0};
    std::string m_description;
    LONG m_devicePx[2] = {1024, 768};
    LONG m_deviceMm[2] = {271, 203};
    LONG m_deviceUm[2] = {0, 0};
    bool m_bPlaceable = false;
    short m_box[4] = {0, 0, 0, 0};
    WORD m_unitsPerInch = 1440;
};
