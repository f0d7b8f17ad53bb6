/*
 * Serves the editor's pictures and cursors by number, drawing them in code when they are first
 * asked for. A bitmap look-up walks a fixed order of numbers and has the matching picture drawn
 * once into a static table. Cursors come from a second static list that is filled whole on its
 * first use. Both look-ups hand out pointers into these tables, so callers neither free nor change
 * what they get.
 */
#include "editor/resources/bitmap_resources.h"

#include "editor/resources/program_pictures.h"

#include <cstring>
#include <iterator>
#include <mutex>
#include <vector>

namespace
{
// The vector must already reach at + 4 bytes, as nothing is grown here; memcpy is used because a
// header field may lie at any alignment.
void Put32(std::vector<BYTE>& v, size_t at, DWORD x)
{
    std::memcpy(v.data() + at, &x, 4);
}
void Put16(std::vector<BYTE>& v, size_t at, WORD x)
{
    std::memcpy(v.data() + at, &x, 2);
}

// A one-bit DIB of black (index 0) and white (index 1) from rows given top
// down, eight pixels per byte, highest bit leftmost.
std::vector<BYTE> MonoDib(int width, const std::vector<BYTE>& rowsTopDown)
{
    // Each row is one byte, so width may be at most 8; DIB rows are padded to four bytes, hence
    // the fixed stride.
    const int height = (int)rowsTopDown.size();
    const size_t stride = 4;
    // Header, two colour entries of four bytes, then the rows: eight rows give 40 + 8 + 32 = 80
    // bytes. The zero fill already makes colour 0 black.
    std::vector<BYTE> dib(40 + 8 + stride * height, 0);
    Put32(dib, 0, 40);
    Put32(dib, 4, (DWORD)width);
    Put32(dib, 8, (DWORD)height);
    Put16(dib, 12, 1);
    Put16(dib, 14, 1);
    Put32(dib, 20, (DWORD)(stride * height));
    Put32(dib, 32, 2);
    // Colour table: black, then white.
    dib[44] = dib[45] = dib[46] = 255;
    // DIB rows run bottom up: with eight rows, the top one (y = 0) lands at 48 + 4 * 7 = 76.
    for (int y = 0; y < height; ++y)
        dib[48 + stride * (height - 1 - y)] = rowsTopDown[y];
    return dib;
}

struct Resource
{
    UINT id;
    std::vector<BYTE> dib;
    POINT hotSpot;
};

// A picture can be found only if its number stands here or is one of the two that PictureIdAt adds
// at the ends.
const UINT kPictureIds[] = {IDB_TOOLBAR,
                            IDR_MAINFRAME,
                            300,
                            301,
                            302,
                            303,
                            304,
                            305,
                            316,
                            317,
                            318,
                            IDB_SPLASH,
                            347,
                            348,
                            349,
                            350,
                            351,
                            352,
                            353,
                            354,
                            380,
                            381,
                            382,
                            383,
                            IDB_CONNECTOR_CURVES,
                            IDB_HYPERLINK,
                            IDB_STYLE_BAR_BANNER,
                            IDB_DECISION_CORNERS,
                            IDB_TOOLBARS_ALL,
                            IDB_TOOLBARS_STANDARD,
                            IDB_TOOLBARS_PROPERTY_BAR,
                            IDB_TOOLBARS_STYLE_BAR,
                            IDB_ROUNDED_CORNERS,
                            IDB_JOGS,
                            IDB_JUNCTION_DOTS,
                            IDB_CONPT_MARKS,
                            IDB_CON_LABEL_KIND,
                            IDB_FIG_LABEL_KIND,
                            IDB_FLOW_LABEL_KIND,
                            IDB_CON_ORTHOGONAL,
                            IDB_CON_JUNCTION_DOT,
                            IDB_CORNER_ROUND,
                            IDB_CORNER_BEVEL,
                            IDB_CORNER_MITER,
                            IDB_CURVE_STRAIGHT,
                            IDB_CURVE_CURVED,
                            IDB_CURVE_SMOOTHED,
                            IDB_CURVE_ROUNDED};

// The two extra places are the button pattern at the front and the check box states at the back.
constexpr size_t kPictureCount = std::size(kPictureIds) + 2;

// The pictures in look-up order: the button pattern, the program's
// pictures, then the check box states.
UINT PictureIdAt(size_t i)
{
    // Index 0 is the pattern, so the table is read at i - 1; an index past the table gives the
    // check box states.
    if (i == 0) return IDB_BUTTON_PATTERN;
    return i <= std::size(kPictureIds) ? kPictureIds[i - 1] : IDB_CHECK_STATES;
}

// Each picture is drawn on its first look-up and kept for the program's
// life: a start needs only a few of them, and drawing them all (the welcome
// picture and the Customize sheet's among them) was a good part of the time
// before the main window showed.
const std::vector<BYTE>& PictureAt(size_t i)
{
    // One flag per picture lets threads draw different pictures at once, while a second caller for
    // the same picture waits until it is complete. If drawing throws, the flag stays unset and the
    // next look-up tries again.
    static std::once_flag drawn[kPictureCount];
    static std::vector<BYTE> dibs[kPictureCount];
    std::call_once(drawn[i],
                   [i]
                   {
                       dibs[i] = i == 0
                                     ? MonoDib(8, {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55})
                                     : DrawProgramPicture(PictureIdAt(i));
                   });
    // The vector is not touched after its one drawing, so the reference and its data pointer stay
    // valid.
    return dibs[i];
}

// Unlike the bitmaps, all cursors are drawn together on the first look-up, whichever number is
// asked for.
const std::vector<Resource>& Cursors()
{
    static const std::vector<Resource> all = []
    {
        std::vector<Resource> v;
        for (UINT id : kResourceCursorIds)
        {
            Resource r{id, {}, {0, 0}};
            r.dib = DrawProgramCursor(id, r.hotSpot);
            v.push_back(std::move(r));
        }
        return v;
    }();
    return all;
}
} // namespace

BOOL FindBitmapResource(UINT nId, const BYTE** ppDib, size_t* pnBytes)
{
    for (size_t i = 0; i < kPictureCount; ++i)
    {
        // The number is compared before PictureAt is called, so a look-up draws no picture but the
        // one wanted, and an unknown number draws none.
        if (PictureIdAt(i) != nId) continue;
        const std::vector<BYTE>& dib = PictureAt(i);
        // A picture that came out empty counts as not found, and the outputs stay unset.
        if (dib.empty()) continue;
        if (ppDib) *ppDib = dib.data();
        if (pnBytes) *pnBytes = dib.size();
        return TRUE;
    }
    return FALSE;
}

BOOL FindCursorResource(UINT nId, const BYTE** ppDib, size_t* pnBytes, POINT* pHotSpot)
{
    for (const Resource& r : Cursors())
        if (r.id == nId && !r.dib.empty())
        {
            // Each output is optional; a null pointer skips it.
            if (ppDib) *ppDib = r.dib.data();
            if (pnBytes) *pnBytes = r.dib.size();
            if (pHotSpot) *pHotSpot = r.hotSpot;
            return TRUE;
        }
    return FALSE;
}
