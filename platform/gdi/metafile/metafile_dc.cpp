/*
 * Records drawing calls into an EMF or WMF instead of painting them. Create or CreateEnhanced
 * opens a writer, which collects the records, and an information context for the display in the
 * base CDC. State changes go to both, so that text measurement and queries for current objects
 * follow what was recorded, while shapes, paths and images go to the writer alone. Pens, brushes
 * and fonts become writer indexes when first selected. Closing takes the bytes from the writer and
 * drops it, after which calls record nothing.
 */
#include "platform/gdi/metafile/metafile_dc.h"

#include <algorithm>
#include <cstring>
#include <fstream>

namespace
{
// Windows-1252 bytes to UTF-8.
std::string Utf8From1252(const char* s, size_t n)
{
    std::string out;
    for (size_t i = 0; i < n; ++i)
    {
        unsigned c = (unsigned char)s[i];
        // Only 0x80 to 0x9F need the table; from 0xA0 up, a Windows-1252 byte equals its Unicode
        // code point.
        if (c >= 0x80 && c < 0xA0) c = kCp1252High[c - 0x80];
        // One, two or three bytes by the size of the code point: 0xE9 takes the middle branch and
        // becomes 0xC3 0xA9.
        if (c < 0x80)
            out += (char)c;
        else if (c < 0x800)
            out += (char)(0xC0 | (c >> 6)), out += (char)(0x80 | (c & 0x3F));
        else
            out += (char)(0xE0 | (c >> 12)), out += (char)(0x80 | ((c >> 6) & 0x3F)),
                out += (char)(0x80 | (c & 0x3F));
    }
    return out;
}

// Builds a map key from the raw bytes of a description. The leading letter keeps different kinds
// apart even when their bytes agree, and callers zero the structure first so that unused bytes
// compare equal.
std::string Key(char kind, const void* p, size_t n)
{
    return std::string(1, kind) + std::string((const char*)p, n);
}

// The size of a DIB's header and colour table, 0 when the header is unusable.
size_t DibHeadSize(const BITMAPINFO* bmi, size_t* bitsSize)
{
    const BITMAPINFOHEADER& h = bmi->bmiHeader;
    if (h.biSize < 40 || h.biWidth <= 0 || h.biHeight == 0 || h.biBitCount == 0 ||
        h.biBitCount > 32)
        return 0;
    // Only plain rows have a size that follows from width and depth, each padded to 4 bytes: 5
    // pixels at 24 bits are 120 bits, which round up to 16 bytes.
    if (h.biCompression != BI_RGB) return 0;
    // A zero count means the full table for depths up to 8 bits (256 entries at 8) and no table
    // above that.
    size_t colors = h.biClrUsed ? h.biClrUsed : (h.biBitCount <= 8 ? (1u << h.biBitCount) : 0);
    if (colors > 256) return 0;
    *bitsSize = ((size_t)h.biWidth * h.biBitCount + 31) / 32 * 4 * (size_t)std::labs(h.biHeight);
    return h.biSize + colors * 4;
}
} // namespace

CMetaFileDC::CMetaFileDC() = default;

CMetaFileDC::~CMetaFileDC() = default;

// Fails while a recording is still open, so an earlier writer is not replaced and its records
// lost. The file name is only kept here; the file is written on closing.
BOOL CMetaFileDC::Start(MetafileKind kind, CDC* refDC, LPCSTR file)
{
    if (m_writer || !CreateIC("DISPLAY")) return FALSE;
    (void)refDC;
    m_writer = std::make_unique<CMetafileWriter>(kind);
    m_file = file ? file : "";
    return TRUE;
}

BOOL CMetaFileDC::CreateEnhanced(CDC* refDC, LPCSTR file, LPCRECT frame, LPCSTR description)
{
    // Declared at this level because ref may point to it until the end of the function.
    CDC display;
    CDC* ref = refDC;
    if (!ref)
    {
        display.CreateIC("DISPLAY");
        ref = &display;
    }
    LONG px[2] = {ref->GetDeviceCaps(HORZRES), ref->GetDeviceCaps(VERTRES)};
    LONG mm[2] = {ref->GetDeviceCaps(HORZSIZE), ref->GetDeviceCaps(VERTSIZE)};
    const int dpiX = ref->GetDeviceCaps(LOGPIXELSX), dpiY = ref->GetDeviceCaps(LOGPIXELSY);
    // The device figures are checked before Start, so a device without usable sizes leaves this
    // object unopened.
    if (px[0] <= 0 || px[1] <= 0 || mm[0] <= 0 || mm[1] <= 0 ||
        !Start(MetafileKind::Emf, refDC, file))
        return FALSE;
    // Without a frame the picture is the whole device in 0.01 mm; a width of 508 mm gives 50800.
    LONG f[4] = {0, 0, mm[0] * 100, mm[1] * 100};
    if (frame) f[0] = frame->left, f[1] = frame->top, f[2] = frame->right, f[3] = frame->bottom;
    size_t descBytes = 0;
    if (description)
    {
        // up to and including the double NUL
        while (description[descBytes] || description[descBytes + 1])
            ++descBytes;
        // The loop stops at the first of the two closing NULs, so both are added: "App", NUL,
        // "Pic", NUL, NUL stops at 7 and gives 9 bytes.
        descBytes += 2;
    }
    m_writer->SetEmfHeader(f, description, descBytes, px, mm);
    // The size worked out from the resolution is finer than whole millimetres: 1920 pixels at 96
    // dpi are 508000 micrometres. The product is formed in 64 bits.
    if (dpiX > 0 && dpiY > 0)
        m_writer->SetEmfMicrometers((LONG)((long long)px[0] * 25400 / dpiX),
                                    (LONG)((long long)px[1] * 25400 / dpiY));
    return TRUE;
}

BOOL CMetaFileDC::Create(LPCSTR file, CDC* refDC)
{
    return Start(MetafileKind::Wmf, refDC, file);
}

// Ends the recording and returns its bytes, or an empty vector when nothing was open. The writer
// is gone afterwards even if the file could not be written.
std::vector<BYTE> CMetaFileDC::CloseBytes()
{
    std::vector<BYTE> bytes;
    if (!m_writer) return bytes;
    bytes = m_writer->Finish();
    m_writer.reset();
    if (!m_file.empty() && !bytes.empty())
    {
        std::ofstream out(m_file, std::ios::binary | std::ios::trunc);
        out.write((const char*)bytes.data(), (std::streamsize)bytes.size());
        // A failed write empties the result, so the closing methods report it by returning no
        // handle.
        if (!out.flush()) bytes.clear();
    }
    DeleteDC();
    return bytes;
}

// The kind is checked before anything is closed, so calling the wrong closing method returns null
// and leaves the recording open.
HENHMETAFILE CMetaFileDC::CloseEnhanced()
{
    if (!m_writer || m_writer->Kind() != MetafileKind::Emf) return nullptr;
    std::vector<BYTE> b = CloseBytes();
    return b.empty() ? nullptr : SetEnhMetaFileBits((UINT)b.size(), b.data());
}

HMETAFILE CMetaFileDC::Close()
{
    if (!m_writer || m_writer->Kind() != MetafileKind::Wmf) return nullptr;
    std::vector<BYTE> b = CloseBytes();
    return b.empty() ? nullptr : SetMetaFileBitsEx((UINT)b.size(), b.data());
}

// The writer saves first, then the base. m_depth counts the levels open in the base, which
// RestoreDC needs for turning absolute levels into relative ones.
int CMetaFileDC::SaveDC()
{
    if (!m_writer || !m_writer->SaveDC()) return 0;
    int r = CDC::SaveDC();
    if (r) ++m_depth;
    return r;
}

BOOL CMetaFileDC::RestoreDC(int saved)
{
    if (!m_writer) return FALSE;
    // Records hold relative levels, because the target they are played on may have saved states of
    // its own. With three levels saved, restoring level 2 gives 2 - 3 - 1 = -2, which undoes
    // levels 3 and 2.
    int rel = saved < 0 ? saved : saved - m_depth - 1;
    // Refuses zero, levels not yet saved and more levels than are open, before either side is
    // changed.
    if (rel >= 0 || -rel > m_depth || !CDC::RestoreDC(saved)) return FALSE;
    m_depth += rel;
    return m_writer->RestoreDC(rel);
}

// The base goes first because it returns 0 for a mode it doesn't accept, and such a mode must not
// be recorded. SetBkMode, SetROP2 and SetPolyFillMode keep the same order.
int CMetaFileDC::SetMapMode(int mode)
{
    int old = CDC::SetMapMode(mode);
    if (m_writer && old) m_writer->SetMapMode(mode);
    return old;
}

// The origin is recorded as given, and the base takes it too, so that text measured later is in
// the same logical units as the records.
CPoint CMetaFileDC::SetWindowOrg(int x, int y)
{
    if (m_writer) m_writer->SetWindowOrg(x, y);
    return CDC::SetWindowOrg(x, y);
}

CSize CMetaFileDC::SetWindowExt(int cx, int cy)
{
    if (m_writer) m_writer->SetWindowExt(cx, cy);
    return CDC::SetWindowExt(cx, cy);
}

CPoint CMetaFileDC::SetViewportOrg(int x, int y)
{
    if (m_writer) m_writer->SetViewportOrg(x, y);
    return CDC::SetViewportOrg(x, y);
}

CSize CMetaFileDC::SetViewportExt(int cx, int cy)
{
    if (m_writer) m_writer->SetViewportExt(cx, cy);
    return CDC::SetViewportExt(cx, cy);
}

// Here the writer goes first: if it can't record the clip, the base keeps its old one and the two
// still agree.
int CMetaFileDC::IntersectClipRect(int l, int t, int r, int b)
{
    if (!m_writer || !m_writer->IntersectClipRect(l, t, r, b)) return 0;
    return CDC::IntersectClipRect(l, t, r, b);
}

int CMetaFileDC::ExcludeClipRect(int l, int t, int r, int b)
{
    if (!m_writer || !m_writer->ExcludeClipRect(l, t, r, b)) return 0;
    return CDC::ExcludeClipRect(l, t, r, b);
}

int CMetaFileDC::SelectClipRgn(CRgn* rgn)
{
    // only removing the clip region is recorded
    if (rgn || !m_writer || !m_writer->ResetClip()) return 0;
    return CDC::SelectClipRgn(nullptr);
}

// Returns the writer's index for a pen, brush or font, creating it on first use, or -1 when it
// can't be recorded. Lookup goes by what the object looks like, not by its handle, so equal
// objects share one index and a handle value used again for another object doesn't pick up the old
// one.
int CMetaFileDC::ObjectIndex(HGDIOBJ h)
{
    std::string key;
    const DWORD type = GetObjectType(h);
    if (type == OBJ_PEN)
    {
        LOGPEN lp{};
        if (!::GetObject(h, sizeof lp, &lp)) return -1;
        key = Key('p', &lp, sizeof lp);
        auto it = m_objects.find(key);
        if (it != m_objects.end()) return it->second;
        int ih = m_writer->CreatePen(lp.lopnStyle, lp.lopnWidth.x, lp.lopnColor);
        // A failed creation is not stored, so the next selection tries again.
        return ih < 0 ? -1 : m_objects[key] = ih;
    }
    if (type == OBJ_EXTPEN)
    {
        EXTLOGPEN ep{};
        if (!::GetObject(h, sizeof ep, &ep)) return -1;
        // The key ends before elpNumEntries and so covers just the fields handed to ExtCreatePen.
        key = Key('e', &ep, offsetof(EXTLOGPEN, elpNumEntries));
        auto it = m_objects.find(key);
        if (it != m_objects.end()) return it->second;
        int ih = m_writer->ExtCreatePen(ep.elpPenStyle, ep.elpWidth, ep.elpBrushStyle, ep.elpColor,
                                        (LONG)ep.elpHatch);
        return ih < 0 ? -1 : m_objects[key] = ih;
    }
    if (type == OBJ_BRUSH)
    {
        LOGBRUSH lb{};
        if (!::GetObject(h, sizeof lb, &lb)) return -1;
        if (lb.lbStyle != BS_SOLID && lb.lbStyle != BS_NULL && lb.lbStyle != BS_HATCHED)
            return -1; // pattern brushes are not recorded
        key = Key('b', &lb, sizeof lb);
        auto it = m_objects.find(key);
        if (it != m_objects.end()) return it->second;
        int ih = m_writer->CreateBrush(lb.lbStyle, lb.lbColor, (LONG)lb.lbHatch);
        return ih < 0 ? -1 : m_objects[key] = ih;
    }
    if (type == OBJ_FONT)
    {
        LOGFONT lf{};
        if (!::GetObject(h, sizeof lf, &lf)) return -1;
        key = Key('f', &lf, sizeof lf);
        auto it = m_objects.find(key);
        if (it != m_objects.end()) return it->second;
        MetafileFont f;
        f.height = lf.lfHeight, f.width = lf.lfWidth, f.escapement = lf.lfEscapement,
        f.orientation = lf.lfOrientation;
        f.weight = lf.lfWeight, f.italic = lf.lfItalic, f.underline = lf.lfUnderline,
        f.strikeOut = lf.lfStrikeOut;
        f.charSet = lf.lfCharSet, f.outPrecision = lf.lfOutPrecision,
        f.clipPrecision = lf.lfClipPrecision;
        f.quality = lf.lfQuality, f.pitchAndFamily = lf.lfPitchAndFamily;
        // A face name may fill its whole array without a closing NUL, so the search for its end is
        // bounded.
        f.faceName = Utf8From1252(lf.lfFaceName, strnlen(lf.lfFaceName, sizeof lf.lfFaceName));
        int ih = m_writer->CreateFont(f);
        return ih < 0 ? -1 : m_objects[key] = ih;
    }
    return -1;
}

// Returns null, with the old object still selected in the base, when the selection can't be
// recorded. The base must follow each recorded selection because RecordFill asks it for the
// current pen and brush.
HGDIOBJ CMetaFileDC::SelectObject(HGDIOBJ h)
{
    if (!m_writer || !h) return nullptr;
    bool recorded = false;
    // Stock objects are recorded by number and need no creation record, so they are looked for
    // first. A number without an object gives null, which can't match since h is not null.
    for (int stock = 0; stock <= DEFAULT_GUI_FONT && !recorded; ++stock)
        if (GetStockObject(stock) == h)
        {
            if (!m_writer->SelectStockObject(stock)) return nullptr;
            recorded = true;
        }
    if (!recorded)
    {
        int ih = ObjectIndex(h);
        if (ih < 0 || !m_writer->SelectObject(ih)) return nullptr;
    }
    return CDC::SelectObject(h);
}

COLORREF CMetaFileDC::SetTextColor(COLORREF c)
{
    if (m_writer) m_writer->SetTextColor(c);
    return CDC::SetTextColor(c);
}

COLORREF CMetaFileDC::SetBkColor(COLORREF c)
{
    if (m_writer) m_writer->SetBkColor(c);
    return CDC::SetBkColor(c);
}

int CMetaFileDC::SetBkMode(int mode)
{
    int old = CDC::SetBkMode(mode);
    if (m_writer && old) m_writer->SetBkMode(mode);
    return old;
}

int CMetaFileDC::SetROP2(int mode)
{
    int old = CDC::SetROP2(mode);
    if (m_writer && old) m_writer->SetROP2(mode);
    return old;
}

int CMetaFileDC::SetPolyFillMode(int mode)
{
    int old = CDC::SetPolyFillMode(mode);
    if (m_writer && old) m_writer->SetPolyFillMode(mode);
    return old;
}

// The base has to hold the alignment as well, since DrawText reads it back in order to restore it.
UINT CMetaFileDC::SetTextAlign(UINT flags)
{
    if (m_writer) m_writer->SetTextAlign(flags);
    return CDC::SetTextAlign(flags);
}

CPoint CMetaFileDC::MoveTo(int x, int y)
{
    if (m_writer) m_writer->MoveTo(x, y);
    return CDC::MoveTo(x, y);
}

BOOL CMetaFileDC::LineTo(int x, int y)
{
    if (!m_writer || !m_writer->LineTo(x, y)) return FALSE;
    // Only the current position has to follow in the base, so it is moved to the line's end
    // without drawing.
    CDC::MoveTo(x, y);
    return TRUE;
}

namespace
{
// Converts to the writer's point type. Null points or a count of zero or less give an empty
// vector.
std::vector<MetafilePoint> Points(const POINT* pts, int count)
{
    std::vector<MetafilePoint> out;
    for (int i = 0; pts && i < count; ++i)
        out.push_back(MetafilePoint{pts[i].x, pts[i].y});
    return out;
}
} // namespace

BOOL CMetaFileDC::Polyline(const POINT* pts, int count)
{
    if (!m_writer || !pts || count < 2) return FALSE;
    std::vector<MetafilePoint> p = Points(pts, count);
    return m_writer->Polyline(p.data(), count);
}

BOOL CMetaFileDC::Polygon(const POINT* pts, int count)
{
    if (!m_writer || !pts || count < 2) return FALSE;
    std::vector<MetafilePoint> p = Points(pts, count);
    return m_writer->Polygon(p.data(), count);
}

BOOL CMetaFileDC::PolyPolygon(const POINT* pts, const INT* counts, int polyCount)
{
    if (!m_writer || !pts || !counts || polyCount <= 0) return FALSE;
    // The outlines lie one after another in pts, so counts of 4 and 3 mean 7 points to convert. A
    // negative count adds nothing to the total.
    int total = 0;
    for (int i = 0; i < polyCount; ++i)
        total += std::max(0, counts[i]);
    std::vector<MetafilePoint> p = Points(pts, total);
    return m_writer->PolyPolygon(p.data(), counts, polyCount);
}

// This shape and those below change no state in the base, so they are only recorded. The result is
// FALSE once the recording is closed.
BOOL CMetaFileDC::Rectangle(int l, int t, int r, int b)
{
    return m_writer && m_writer->Rectangle(l, t, r, b);
}
BOOL CMetaFileDC::Ellipse(int l, int t, int r, int b)
{
    return m_writer && m_writer->Ellipse(l, t, r, b);
}
BOOL CMetaFileDC::RoundRect(int l, int t, int r, int b, int w, int h)
{
    return m_writer && m_writer->RoundRect(l, t, r, b, w, h);
}
BOOL CMetaFileDC::Arc(int l, int t, int r, int b, int x1, int y1, int x2, int y2)
{
    return m_writer && m_writer->Arc(l, t, r, b, x1, y1, x2, y2);
}
BOOL CMetaFileDC::Chord(int l, int t, int r, int b, int x1, int y1, int x2, int y2)
{
    return m_writer && m_writer->Chord(l, t, r, b, x1, y1, x2, y2);
}
BOOL CMetaFileDC::Pie(int l, int t, int r, int b, int x1, int y1, int x2, int y2)
{
    return m_writer && m_writer->Pie(l, t, r, b, x1, y1, x2, y2);
}

// The count is not checked here; whether it forms whole curves is left to the writer's answer.
BOOL CMetaFileDC::PolyBezier(const POINT* pts, int count)
{
    if (!m_writer || !pts) return FALSE;
    std::vector<MetafilePoint> p = Points(pts, count);
    return m_writer->PolyBezier(p.data(), count);
}

// The path exists only as records; the base DC is never told of it.
BOOL CMetaFileDC::BeginPath()
{
    return m_writer && m_writer->BeginPath();
}
BOOL CMetaFileDC::EndPath()
{
    return m_writer && m_writer->EndPath();
}
BOOL CMetaFileDC::StrokePath()
{
    return m_writer && m_writer->StrokePath();
}
BOOL CMetaFileDC::FillPath()
{
    return m_writer && m_writer->FillPath();
}
BOOL CMetaFileDC::StrokeAndFillPath()
{
    return m_writer && m_writer->StrokeAndFillPath();
}

// All solid fills come through here. An empty or inverted rectangle records nothing, and neither
// does a brush that can't be recorded, such as a pattern.
BOOL CMetaFileDC::RecordFill(const RECT& rc, HGDIOBJ brush)
{
    if (!m_writer || !brush || rc.right <= rc.left || rc.bottom <= rc.top) return FALSE;
    // the rectangle without its outline covers right and bottom one short,
    // as a fill does; the current pen and brush come back afterwards
    HGDIOBJ oldPen = GetCurrentObject(OBJ_PEN), oldBrush = GetCurrentObject(OBJ_BRUSH);
    if (!SelectObject(brush) || !SelectObject(GetStockObject(NULL_PEN))) return FALSE;
    // With the null pen, a fill from 0 to 10 is recorded as a rectangle to 11 and still ends at 9.
    BOOL ok = m_writer->Rectangle(rc.left, rc.top, rc.right + 1, rc.bottom + 1);
    // Selecting the old objects again is recorded as well, so whatever is drawn next uses them
    // when the metafile is played.
    if (oldPen) SelectObject(oldPen);
    if (oldBrush) SelectObject(oldBrush);
    return ok;
}

void CMetaFileDC::FillRect(const RECT* rc, CBrush* brush)
{
    if (rc && brush) RecordFill(*rc, brush->GetSafeHandle());
}

// Four strips one logical unit thick, all lying inside the rectangle.
void CMetaFileDC::FrameRect(const RECT* rc, CBrush* brush)
{
    if (!rc || !brush) return;
    HGDIOBJ b = brush->GetSafeHandle();
    RecordFill(RECT{rc->left, rc->top, rc->right, rc->top + 1}, b);
    RecordFill(RECT{rc->left, rc->bottom - 1, rc->right, rc->bottom}, b);
    RecordFill(RECT{rc->left, rc->top, rc->left + 1, rc->bottom}, b);
    RecordFill(RECT{rc->right - 1, rc->top, rc->right, rc->bottom}, b);
}

// Only a plain pattern copy can be expressed as a filled rectangle. A negative size extends to the
// left or up: x 10 with width -4 covers 6 to 10.
BOOL CMetaFileDC::PatBlt(int x, int y, int w, int h, DWORD rop)
{
    if (rop != PATCOPY) return FALSE;
    RECT rc{std::min(x, x + w), std::min(y, y + h), std::max(x, x + w), std::max(y, y + h)};
    return RecordFill(rc, GetCurrentObject(OBJ_BRUSH));
}

// Returns the colour asked for, as there is no device pixel to read back, or CLR_INVALID when
// nothing was recorded.
COLORREF CMetaFileDC::SetPixel(int x, int y, COLORREF c)
{
    if (!m_writer || !m_writer->SetPixel(x, y, c)) return CLR_INVALID;
    return c;
}

// A flood fill depends on pixels already drawn, and a recording has none to look at.
BOOL CMetaFileDC::ExtFloodFill(int, int, COLORREF, UINT)
{
    return FALSE;
}

// Without a source only a pattern copy is possible. With one, this is a stretch whose two sizes
// are equal.
BOOL CMetaFileDC::BitBlt(int x, int y, int w, int h, CDC* src, int xSrc, int ySrc, DWORD rop)
{
    if (!src) return PatBlt(x, y, w, h, rop);
    return StretchBlt(x, y, w, h, src, xSrc, ySrc, w, h, rop);
}

// The source rectangle is read out of the source's bitmap as a bottom-up
// 24-bit DIB of just that rectangle and recorded as a DIB stretch.
BOOL CMetaFileDC::StretchBlt(int x, int y, int w, int h, CDC* src, int xSrc, int ySrc, int wSrc,
                             int hSrc, DWORD rop)
{
    if (!m_writer || !src || wSrc <= 0 || hSrc <= 0) return FALSE;
    CBitmap* bmp = src->GetCurrentBitmap();
    BITMAP bm{};
    if (!bmp || !bmp->GetSafeHandle() || !::GetObject(bmp->GetSafeHandle(), sizeof bm, &bm))
        return FALSE;
    // The source must lie wholly inside the bitmap, because the row copies below don't clip.
    if (xSrc < 0 || ySrc < 0 || xSrc + wSrc > bm.bmWidth || ySrc + hSrc > bm.bmHeight) return FALSE;
    BITMAPINFO info{};
    info.bmiHeader.biSize = 40;
    info.bmiHeader.biWidth = bm.bmWidth;
    info.bmiHeader.biHeight = bm.bmHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    // Rows of a DIB are padded to 4 bytes: 5 pixels take 15 bytes and a stride of 16.
    const size_t fullStride = ((size_t)bm.bmWidth * 3 + 3) & ~(size_t)3;
    std::vector<BYTE> full(fullStride * bm.bmHeight);
    if (!::GetDIBits(src->GetSafeHdc(), (HBITMAP)bmp->GetSafeHandle(), 0, bm.bmHeight, full.data(),
                     &info, DIB_RGB_COLORS))
        return FALSE;
    const size_t stride = ((size_t)wSrc * 3 + 3) & ~(size_t)3;
    // Zero filling also sets the padding at the end of each row, which the copies below leave
    // alone.
    std::vector<BYTE> dib(40 + stride * hSrc, 0);
    // GetDIBits may have filled in fields for the whole bitmap, so the ones that depend on size
    // are set again for the cut-out.
    BITMAPINFOHEADER hdr = info.bmiHeader;
    hdr.biWidth = wSrc, hdr.biHeight = hSrc, hdr.biSizeImage = (DWORD)(stride * hSrc),
    hdr.biClrUsed = 0;
    std::memcpy(dib.data(), &hdr, 40);
    // Both sides are counted from the bottom. In a bitmap 10 high with ySrc 2 and hSrc 3, row 0 is
    // read from DIB row 7 and written to DIB row 2.
    for (int row = 0; row < hSrc; ++row)
    {
        // bottom-up: DIB row r holds picture row (height - 1 - r)
        const BYTE* from =
            full.data() + fullStride * (bm.bmHeight - 1 - (ySrc + row)) + (size_t)xSrc * 3;
        std::memcpy(dib.data() + 40 + stride * (hSrc - 1 - row), from, (size_t)wSrc * 3);
    }
    return m_writer->StretchDIBits(x, y, w, h, 0, 0, wSrc, hSrc, dib.data(), dib.size(), rop);
}

// A null bmi counts as height 0 here and is turned down in StretchDIBits if it gets that far.
int CMetaFileDC::SetDIBitsToDevice(int x, int y, DWORD w, DWORD h, int xSrc, int ySrc,
                                   UINT startScan, UINT scanLines, const void* bits,
                                   const BITMAPINFO* bmi, UINT usage)
{
    if (startScan != 0 || (LONG)scanLines != std::labs(bmi ? bmi->bmiHeader.biHeight : 0))
        return 0; // banded transfers are not recorded
    return StretchDIBits(x, y, (int)w, (int)h, xSrc, ySrc, (int)w, (int)h, bits, bmi, usage,
                         SRCCOPY);
}

int CMetaFileDC::StretchDIBits(int x, int y, int w, int h, int xSrc, int ySrc, int wSrc, int hSrc,
                               const void* bits, const BITMAPINFO* bmi, UINT usage, DWORD rop)
{
    if (!m_writer || !bits || !bmi || usage != DIB_RGB_COLORS) return 0;
    size_t nBits = 0, head = DibHeadSize(bmi, &nBits);
    // Top-down images, which have a negative height, are refused as well as unusable headers.
    if (!head || bmi->bmiHeader.biHeight < 0) return 0;
    // The writer takes one packed block of header, colour table and rows, while callers pass the
    // rows separately. The bits must hold the full nBits, whatever part of the image is drawn.
    std::vector<BYTE> dib(head + nBits);
    std::memcpy(dib.data(), bmi, head);
    std::memcpy(dib.data() + head, bits, nBits);
    return m_writer->StretchDIBits(x, y, w, h, xSrc, ySrc, wSrc, hSrc, dib.data(), dib.size(), rop)
               ? std::abs(hSrc)
               : 0;
}

// A negative count is taken as no characters; the text is not measured for its length.
BOOL CMetaFileDC::TextOut(int x, int y, LPCSTR text, int count)
{
    return ExtTextOut(x, y, 0, nullptr, text, count < 0 ? 0 : (UINT)count, nullptr);
}

BOOL CMetaFileDC::ExtTextOut(int x, int y, UINT options, const RECT* rc, LPCSTR text, UINT count,
                             const INT* dx)
{
    if (!m_writer || (count && !text)) return FALSE;
    // One advance for each character is stored with the text, so its spacing stays the same when
    // it is played with a font of other widths.
    std::vector<int> advances(count);
    if (dx)
        std::copy(dx, dx + count, advances.begin());
    else if (count)
    {
        // the advances the reference device measures
        std::vector<int> ends(count);
        int fit = 0;
        SIZE size{};
        if (!GetTextExtentExPoint(text, (int)count, INT32_MAX, &fit, ends.data(), &size))
            return FALSE;
        // The measured extents are running totals from the start, so each advance is a difference:
        // 7, 12 and 20 become 7, 5 and 8.
        for (UINT i = 0; i < count; ++i)
            advances[i] = ends[i] - (i ? ends[i - 1] : 0);
    }
    LONG r[4];
    if (rc) r[0] = rc->left, r[1] = rc->top, r[2] = rc->right, r[3] = rc->bottom;
    // Each source byte is one character, so the advances still match one to one although the UTF-8
    // text may be longer.
    std::string utf8 = Utf8From1252(text ? text : "", count);
    return m_writer->ExtTextOut(x, y, options, rc ? r : nullptr, utf8.c_str(), advances.data());
}

// Lines are laid out by their measured extents and recorded as text
// outputs; word wrapping, tabs and ellipses are not recorded.
int CMetaFileDC::DrawText(LPCSTR text, int count, LPRECT rc, UINT format)
{
    // Measuring alone needs no record, so the base does it with the font kept in step by
    // SelectObject.
    if (format & DT_CALCRECT) return CDC::DrawText(text, count, rc, format);
    if (!m_writer || !text || !rc ||
        (format & (DT_WORDBREAK | DT_EXPANDTABS | DT_TABSTOP | DT_END_ELLIPSIS | DT_PATH_ELLIPSIS)))
        return 0;
    std::string all(text, count < 0 ? std::strlen(text) : (size_t)count);
    if (!(format & DT_NOPREFIX))
    {
        // '&' marks a mnemonic and is not shown; "&&" shows one '&'
        std::string shown;
        // On "&&" the index moves to the second '&', which is then added: "&Save && Exit" becomes
        // "Save & Exit". A single '&' at the end is dropped.
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i] != '&' || (i + 1 < all.size() && all[i + 1] == '&' && (++i, true)))
                shown += all[i];
        all = shown;
    }
    std::vector<std::string> lines;
    if (format & DT_SINGLELINE)
        lines.push_back(all);
    else
        for (size_t start = 0;;)
        {
            size_t end = all.find('\n', start);
            std::string line =
                all.substr(start, end == std::string::npos ? std::string::npos : end - start);
            // Lines may end in CR LF; the split is at the LF, so the CR is removed here.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
            // Text that ends in a line feed has a last, empty line, which counts towards the
            // height returned.
            if (end == std::string::npos) break;
            start = end + 1;
        }
    TEXTMETRIC tm{};
    if (!GetTextMetrics(&tm)) return 0;
    const int lineHeight = tm.tmHeight + ((format & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
    const int total = lineHeight * (int)lines.size();
    int y = rc->top;
    // Vertical alignment applies to single lines only. In a rectangle from 0 to 100 with a line
    // height of 16, centring starts at 42.
    if (format & DT_SINGLELINE)
    {
        if (format & DT_VCENTER)
            y = rc->top + (rc->bottom - rc->top - lineHeight) / 2;
        else if (format & DT_BOTTOM)
            y = rc->bottom - lineHeight;
    }
    const UINT oldAlign = GetTextAlign();
    // The positions below are upper left corners, so that alignment has to be in force. Going
    // through this class's own SetTextAlign puts both the change and its undoing into the records.
    if (oldAlign != (TA_LEFT | TA_TOP)) SetTextAlign(TA_LEFT | TA_TOP);
    BOOL ok = TRUE;
    for (const std::string& line : lines)
    {
        CSize ext = GetTextExtent(line.c_str(), (int)line.size());
        int x = rc->left;
        if (format & DT_CENTER)
            x = rc->left + (rc->right - rc->left - ext.cx) / 2;
        else if (format & DT_RIGHT)
            x = rc->right - ext.cx;
        // An empty line makes no record but still moves y down.
        if (!line.empty())
            ok = ok && ExtTextOut(x, y, (format & DT_NOCLIP) ? 0u : (UINT)ETO_CLIPPED, rc,
                                  line.c_str(), (UINT)line.size(), nullptr);
        y += lineHeight;
    }
    // Reached even when a line failed, so the caller's alignment comes back in either case.
    if (oldAlign != (TA_LEFT | TA_TOP)) SetTextAlign(oldAlign);
    return ok ? total : 0;
}
