/*
 * Handles here are plain wxCursor addresses cast to an opaque type, so reading one back needs no
 * lookup. Stock cursors are built on first request and kept in a static array whose slots line up
 * with the id table, while image cursors leave as bare heap objects. Destruction compares a handle
 * with the cached addresses first, which keeps the shared cursors alive.
 */
#include "platform/ui/resources/cursor_handle.h"

#include <wx/cursor.h>
#include <wx/image.h>

#include <array>
#include <memory>

namespace
{
struct StandardCursor
{
    UINT nIdc;
    wxStockCursor stock;
};
constexpr std::array<StandardCursor, 5> kStandard = {{{IDC_ARROW, wxCURSOR_ARROW},
                                                      {IDC_SIZENWSE, wxCURSOR_SIZENWSE},
                                                      {IDC_SIZENESW, wxCURSOR_SIZENESW},
                                                      {IDC_SIZEWE, wxCURSOR_SIZEWE},
                                                      {IDC_SIZENS, wxCURSOR_SIZENS}}};

// Slot i belongs to kStandard[i] and stays null until its id is first loaded.
std::array<std::unique_ptr<wxCursor>, kStandard.size()>& StandardCursors()
{
    static std::array<std::unique_ptr<wxCursor>, kStandard.size()> cursors;
    return cursors;
}

bool IsStandard(HCURSOR hCursor)
{
    for (const auto& p : StandardCursors())
        if (p && reinterpret_cast<HCURSOR>(p.get()) == hCursor) return true;
    return false;
}
} // namespace

HCURSOR LoadStandardCursor(UINT nIdc)
{
    for (size_t i = 0; i < kStandard.size(); ++i)
        if (kStandard[i].nIdc == nIdc)
        {
            auto& slot = StandardCursors()[i];
            if (!slot) slot = std::make_unique<wxCursor>(kStandard[i].stock);
            return slot->IsOk() ? reinterpret_cast<HCURSOR>(slot.get()) : nullptr;
        }
    return nullptr;
}

HCURSOR CursorHandleFromImage(const wxImage& image, int xHotSpot, int yHotSpot)
{
    if (!image.IsOk()) return nullptr;
    // The hot spot travels as image options that wxCursor reads while it is built, so they go on a
    // copy of the const image.
    wxImage copy = image;
    copy.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, xHotSpot);
    copy.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, yHotSpot);
    auto cursor = std::make_unique<wxCursor>(copy);
    if (!cursor->IsOk()) return nullptr;
    return reinterpret_cast<HCURSOR>(cursor.release());
}

const wxCursor* WxCursorFromHandle(HCURSOR hCursor)
{
    return reinterpret_cast<const wxCursor*>(hCursor);
}

BOOL DestroyCursor(HCURSOR hCursor)
{
    if (!hCursor || IsStandard(hCursor)) return FALSE;
    delete reinterpret_cast<wxCursor*>(hCursor);
    return TRUE;
}
