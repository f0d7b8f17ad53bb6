/*
 * Keeps up to two rendered images with their pixel sizes and finds them again by exact size. Add
 * fills or recycles a slot and takes ownership, so callers must not delete the image they pass or
 * receive.
 */
#include "editor/model/styles/style_image_cache.h"

#include "platform/gdi/gdiplus/gdiplus.h"

CStyleImageCache::CStyleImageCache() = default;

CStyleImageCache::~CStyleImageCache()
{
    Clear();
}

void CStyleImageCache::Invalidate(int nSlot)
{
    for (int i = 0; i < kSlots; ++i)
    {
        if (nSlot != -1 && nSlot != i) continue;
        // Assigning an empty slot deletes the image through its unique_ptr and zeroes the size.
        m_slots[i] = Slot();
    }
}

int CStyleImageCache::FindFreeSlot() const
{
    for (int i = 0; i < kSlots; ++i)
        if (!m_slots[i].pImage) return i;
    return -1;
}

Gdiplus::Image* CStyleImageCache::Add(Gdiplus::Image* pImage, bool bKeepOld)
{
    if (!pImage) return nullptr;
    int nSlot = FindFreeSlot();
    if (nSlot < 0)
    {
        Invalidate(0);
        nSlot = 0;
    }
    else if (nSlot == 1 && bKeepOld)
    {
        m_slots[1] = std::move(m_slots[0]);
        // The move empties the pointer but only copies the width and height, so the slot is
        // cleared fully.
        m_slots[0] = Slot();
        nSlot = 0;
    }
    m_slots[nSlot].pImage.reset(pImage);
    m_slots[nSlot].nWidth = (int)pImage->GetWidth();
    m_slots[nSlot].nHeight = (int)pImage->GetHeight();
    return pImage;
}

Gdiplus::Image* CStyleImageCache::FindBySize(int nWidth, int nHeight) const
{
    for (const Slot& s : m_slots)
        if (s.pImage && s.nWidth == nWidth && s.nHeight == nHeight) return s.pImage.get();
    return nullptr;
}
