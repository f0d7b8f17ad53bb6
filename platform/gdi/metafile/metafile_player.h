// The metafile player: plays the records of one EMF or WMF onto a CDC.
// Coordinates go from the metafile's logical units through its own mapping
// (EMF) or window (WMF) to the target's logical units of the destination
// rectangle; the objects the metafile creates live in a table and go when
// playing ends. Its record sets are played in metafile_player_emf.cpp and
// metafile_player_wmf.cpp. Internal to platform/gdi.
#pragma once

#include "platform/gdi/metafile/metafile.h"

#include <memory>
#include <vector>

namespace gdi
{

struct MapState
{
    int mode = MM_TEXT;
    double wox = 0, woy = 0, wex = 1, wey = 1, vox = 0, voy = 0, vex = 1, vey = 1;
    // world transform (EMF): x' = x w11 + y w21 + wdx, y' = x w12 + y w22 + wdy
    double w11 = 1, w12 = 0, w21 = 0, w22 = 1, wdx = 0, wdy = 0;
};

class MetafilePlayer
{
public:
    MetafilePlayer(CDC* dc, bool emf);
    ~MetafilePlayer();

    bool BeginEmf(const BYTE* data, size_t bytes, const RECT& rc);
    bool BeginWmf(const BYTE* data, size_t bytes, const RECT* rc);
    // Begins with the header of the player's kind; an EMF needs rc.
    bool Begin(const BYTE* data, size_t bytes, const RECT* rc);
    // true when the record was understood (played or deliberately ignored)
    bool Play(const BYTE* rec, size_t size);
    void End();

    std::vector<HGDIOBJ> m_objects;
    size_t m_played = 0, m_skipped = 0, m_failed = 0;
    // the writable copy an enumeration callback is looking at
    const BYTE* m_copy = nullptr;
    size_t m_copySize = 0;

private:
    POINT Pt(double x, double y) const;
    LONG Len(double v, bool xAxis) const;
    void UpdateTransform();
    // A rotated or sheared world transform: the records are drawn on a layer
    // in the metafile's own axes, and the layer is painted onto the target
    // through the rest of the transform when the transform changes or
    // playing ends (metafile_player_layer.cpp). m_dc draws on the layer
    // while one is open.
    struct Layer;
    bool BeginLayer();
    void FlushLayer();
    // SaveDC and RestoreDC records: the device context's state and the
    // mapping go on and come off one stack; rel counts back from its top.
    void SaveState();
    bool RestoreState(long rel);
    void SetMapMode(int mode);
    HGDIOBJ MakeFont(const LOGFONT& in);
    bool Select(DWORD index);
    bool Delete(DWORD index);
    bool StoreObject(DWORD index, HGDIOBJ h);
    bool Poly(DWORD type, const BYTE* rec, size_t size);
    bool EmfText(const BYTE* rec, size_t size, bool wide);
    bool DibRecord(const BYTE* rec, size_t size, size_t offBmi, size_t cbBmi, size_t offBits,
                   size_t cbBits, int xd, int yd, int wd, int hd, int xs, int ys, int ws, int hs,
                   DWORD rop);
    bool PlayEmf(DWORD type, const BYTE* rec, size_t size);
    bool PlayWmf(DWORD function, const BYTE* rec, size_t size);

    CDC* m_dc;
    CDC* m_target;
    std::unique_ptr<Layer> m_layer;
    bool m_emf;
    bool m_begun = false;
    int m_savedState = 0;
    MapState m_map;
    std::vector<MapState> m_mapStack;
    std::vector<int> m_dcStack;
    // target = device * fit + offset
    double m_fx = 1, m_fy = 1, m_ox = 0, m_oy = 0;
    // composite: target = logical * m_sx + m_tx (on the layer while one is open)
    double m_sx = 1, m_sy = 1, m_tx = 0, m_ty = 0;
    // the whole EMF composite: target x = a x + c y + e, target y = b x + d y + f
    double m_a = 1, m_b = 0, m_c = 0, m_d = 1, m_e = 0, m_f = 0;
    double m_pxPerMmX = 96 / 25.4, m_pxPerMmY = 96 / 25.4;
    // WMF: the picture's window and the rectangle it is fitted into
    bool m_haveRect = false;
    RECT m_rc{};
    bool m_haveWindowExt = false;
    std::vector<HGDIOBJ> m_graveyard;
};

// Reads the fields of a logical font record ahead of its face name: five
// numbers of numberBytes each (4 in an EMF, 2 in a WMF), then eight single
// bytes. Answers the face name's offset from f.
size_t ReadLogFontHead(const BYTE* f, size_t numberBytes, LOGFONT& lf);

// Where a DIB's parts lie as the drawing layer reads them: the header with
// its bit masks, then the colour table (4-byte entries, 3-byte ones after a
// core header).
struct DibLayout
{
    size_t head = 0, colors = 0, entry = 4;
    size_t Bytes() const { return head + colors * entry; }
};
// false when the header and masks do not fit in room or the header is not
// one the drawing layer reads; the colour table is not checked against room.
bool ReadDibLayout(const BYTE* bi, size_t room, DibLayout& out);

// Walks the records of an EMF or a WMF (see metafile_records.h).
MetaWalkResult WalkRecords(bool emf, const void* data, size_t bytes, const MetaRecordFn& fn);

} // namespace gdi
