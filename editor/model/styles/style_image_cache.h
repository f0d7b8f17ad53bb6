// CStyleImageCache: the pictures a figure style keeps of its own preview,
// already rendered at two sizes, so that a style bar or gallery redrawn at
// the same size blits an image instead of rendering the picture again. Two
// slots, each owning one image with the size it was made for. The cache
// belongs to one style and is never copied with it.
#pragma once

#include <memory>

namespace Gdiplus
{
class Image;
}

class CStyleImageCache
{
public:
    static constexpr int kSlots = 2;

    CStyleImageCache();
    ~CStyleImageCache();
    CStyleImageCache(const CStyleImageCache&) = delete;
    CStyleImageCache& operator=(const CStyleImageCache&) = delete;

    void Clear() { Invalidate(-1); }
    // Deletes the image of slot 0 or 1, or of both for -1.
    void Invalidate(int nSlot);
    // The first empty slot, or -1.
    int FindFreeSlot() const;
    // Takes ownership of the image and stores it with its size: into a free
    // slot, or into slot 0 (its old image deleted) when both are full. With
    // bKeepOld, when only slot 1 is free, slot 0's image moves to slot 1 and
    // the new one goes into slot 0. Returns the image; NULL for none.
    Gdiplus::Image* Add(Gdiplus::Image* pImage, bool bKeepOld);
    // The image of the first filled slot made for this size, or NULL.
    Gdiplus::Image* FindBySize(int nWidth, int nHeight) const;

    Gdiplus::Image* GetImage(int nSlot) const { return m_slots[nSlot].pImage.get(); }
    int GetWidth(int nSlot) const { return m_slots[nSlot].nWidth; }
    int GetHeight(int nSlot) const { return m_slots[nSlot].nHeight; }

private:
    struct Slot
    {
        std::unique_ptr<Gdiplus::Image> pImage;
        int nWidth = 0;
        int nHeight = 0;
    };
    Slot m_slots[kSlots];
};
