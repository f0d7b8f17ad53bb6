/*
 * Keeps decoded bitmaps in one program-wide list, most recently drawn first, and hands them out as
 * shared pointers, so a bitmap dropped from the list lives on while someone still draws it. A
 * request hashes the block, looks for a matching entry under the lock, and on a miss decodes with
 * the lock released before taking it again to store the result. A hook on the freeing of global
 * blocks, set by the first lookup, removes the entries of a block that goes away. Removed bitmaps
 * are collected in a local vector and released after the lock, which keeps their destruction from
 * holding up other threads.
 */
#include "editor/render/imaging/picture_cache.h"

#include "platform/base/global_free_hook.h"

#include <cstdint>
#include <cstring>
#include <list>
#include <mutex>
#include <vector>

namespace
{
// Enough for a picture of 8000 x 8000 pixels decoded once, with room for
// the small ones around it.
constexpr size_t kDefaultLimit = (size_t)384 << 20;

// A 64-bit hash of the bytes, four independent lanes so that it runs near
// the speed memory is read at.
uint64_t HashBytes(const BYTE* p, size_t n)
{
    constexpr uint64_t kMul = 0x9E3779B97F4A7C15ull;
    uint64_t h[4] = {0x243F6A8885A308D3ull, 0x13198A2E03707344ull, 0xA4093822299F31D0ull,
                     0x082EFA98EC4E6C89ull};
    size_t i = 0;
    // Each step takes 32 bytes, 8 for each lane; a block of 40 bytes makes one step and leaves 8
    // bytes to the tail loop.
    for (; i + 32 <= n; i += 32)
        for (int k = 0; k < 4; ++k)
        {
            uint64_t v;
            // Copied rather than read through a cast pointer, which would need aligned data.
            std::memcpy(&v, p + i + 8 * k, 8);
            h[k] = (h[k] ^ v) * kMul;
            h[k] ^= h[k] >> 29;
        }
    // Starting from the length makes the size part of the hash, even when no bytes are left over.
    uint64_t tail = n;
    for (; i < n; ++i)
        tail = (tail ^ p[i]) * kMul;
    uint64_t r = tail;
    for (int k = 0; k < 4; ++k)
        r = (r ^ h[k]) * kMul, r ^= r >> 31;
    return r;
}

struct Entry
{
    // Serves as a lookup key; the entry does not own the block.
    HGLOBAL hBlock = nullptr;
    PictureDecode kind = PictureDecode::PackedDib;
    PictureDecodeOptions options;
    size_t nBlockBytes = 0;
    uint64_t hash = 0;
    size_t nBytes = 0; // decoded
    std::shared_ptr<Gdiplus::Bitmap> pBitmap;
};

bool SameOptions(const PictureDecodeOptions& a, const PictureDecodeOptions& b)
{
    // The key colour counts just when it is in use, and without its top byte: 0x02FF0000 and
    // 0x00FF0000 are the same key.
    return a.bKey == b.bKey && (!a.bKey || (a.crKey & 0xFFFFFF) == (b.crKey & 0xFFFFFF)) &&
           a.nFitWidth == b.nFitWidth && a.nFitHeight == b.nFitHeight && a.bAverage == b.bAverage;
}

// The mutex guards all the other members. nBytes stays the sum of the entries' nBytes, so entries
// must be removed through Erase.
struct Cache
{
    std::mutex lock;
    std::list<Entry> entries; // most recently drawn first
    size_t nBytes = 0;
    size_t nLimit = kDefaultLimit;
    size_t nHits = 0;
    size_t nDecodes = 0;
    GlobalFreeHook previousHook = nullptr;
    bool bHooked = false;

    // Moves the entries past the limit (or all of the block's, or all)
    // into dropped, which the caller lets go of outside the lock.
    void Trim(std::vector<std::shared_ptr<Gdiplus::Bitmap>>& dropped)
    {
        // The last entry is the one drawn longest ago.
        while (nBytes > nLimit && !entries.empty())
            Erase(std::prev(entries.end()), dropped);
    }
    void Erase(std::list<Entry>::iterator it,
               std::vector<std::shared_ptr<Gdiplus::Bitmap>>& dropped)
    {
        nBytes -= it->nBytes;
        // The bitmap is moved out before the entry is erased, so that it is not destroyed here
        // under the lock.
        dropped.push_back(std::move(it->pBitmap));
        entries.erase(it);
    }
};

// Never destroyed: blocks are still freed while the program ends.
Cache& TheCache()
{
    static Cache& cache = *new Cache;
    return cache;
}

void OnBlockFreed(HGLOBAL h)
{
    Cache& c = TheCache();
    std::vector<std::shared_ptr<Gdiplus::Bitmap>> dropped;
    GlobalFreeHook previous = nullptr;
    {
        std::lock_guard<std::mutex> guard(c.lock);
        previous = c.previousHook;
        for (auto it = c.entries.begin(); it != c.entries.end();)
        {
            // Taken before Erase, which invalidates the current iterator.
            auto next = std::next(it);
            if (it->hBlock == h) c.Erase(it, dropped);
            it = next;
        }
    }
    // Called after the lock is released, so the earlier hook may take its time or use the cache
    // itself.
    if (previous) previous(h);
}
} // namespace

std::shared_ptr<Gdiplus::Bitmap> GetDecodedPicture(HGLOBAL hPicture, PictureDecode kind,
                                                   const PictureDecodeOptions& options,
                                                   const PictureDecoder& decode)
{
    if (!hPicture) return nullptr;
    size_t nBlockBytes = 0;
    uint64_t hash = 0;
    {
        const BYTE* p = (const BYTE*)GlobalLock(hPicture);
        if (!p) return nullptr;
        nBlockBytes = GlobalSize(hPicture);
        // Hashing reads the whole block on every request, hits included, and is done before the
        // cache lock is taken.
        hash = HashBytes(p, nBlockBytes);
        GlobalUnlock(hPicture);
    }
    Cache& c = TheCache();
    std::vector<std::shared_ptr<Gdiplus::Bitmap>> dropped;
    {
        std::lock_guard<std::mutex> guard(c.lock);
        if (!c.bHooked)
        {
            c.previousHook = SetGlobalFreeHook(OnBlockFreed);
            c.bHooked = true;
        }
        for (auto it = c.entries.begin(); it != c.entries.end(); ++it)
        {
            if (it->hBlock != hPicture || it->kind != kind || !SameOptions(it->options, options))
                continue;
            if (it->nBlockBytes == nBlockBytes && it->hash == hash)
            {
                // Relinks the entry at the front without copying it, which keeps the list in order
                // of use.
                c.entries.splice(c.entries.begin(), c.entries, it);
                ++c.nHits;
                return c.entries.front().pBitmap;
            }
            c.Erase(it, dropped); // the block changed since
            break;
        }
    }
    // Lets go of the outdated bitmap before decoding, so that the cache does not hold old and new
    // pixels at once.
    dropped.clear();
    std::shared_ptr<Gdiplus::Bitmap> pBitmap(decode());
    if (!pBitmap || pBitmap->GetLastStatus() != Gdiplus::Ok) return nullptr;
    Entry e;
    e.hBlock = hPicture;
    e.kind = kind;
    e.options = options;
    e.nBlockBytes = nBlockBytes;
    e.hash = hash;
    // Counted as 4 bytes a pixel whatever the format: 1000 x 500 pixels count as 2,000,000.
    e.nBytes = (size_t)pBitmap->GetWidth() * pBitmap->GetHeight() * 4;
    e.pBitmap = pBitmap;
    {
        std::lock_guard<std::mutex> guard(c.lock);
        ++c.nDecodes;
        // A block freed while it was decoded has nothing left to stand for.
        if (e.nBytes <= c.nLimit && GlobalSize(hPicture) == nBlockBytes)
        {
            c.nBytes += e.nBytes;
            c.entries.push_front(std::move(e));
            // The new entry is at the front and fits the limit alone, so trimming from the back
            // stops before reaching it. With a limit of 100, an old entry of 60 and a new one of
            // 50, the old one goes.
            c.Trim(dropped);
        }
    }
    return pBitmap;
}

PictureCacheStats GetPictureCacheStats()
{
    Cache& c = TheCache();
    std::lock_guard<std::mutex> guard(c.lock);
    PictureCacheStats s;
    s.nEntries = c.entries.size();
    s.nBytes = c.nBytes;
    s.nHits = c.nHits;
    s.nDecodes = c.nDecodes;
    return s;
}

void ClearPictureCache()
{
    Cache& c = TheCache();
    // Declared before the guard and therefore destroyed after it, so the bitmaps are released once
    // the mutex is free.
    std::vector<std::shared_ptr<Gdiplus::Bitmap>> dropped;
    std::lock_guard<std::mutex> guard(c.lock);
    while (!c.entries.empty())
        c.Erase(c.entries.begin(), dropped);
    c.nHits = c.nDecodes = 0;
}

size_t SetPictureCacheLimit(size_t nBytes)
{
    Cache& c = TheCache();
    std::vector<std::shared_ptr<Gdiplus::Bitmap>> dropped;
    std::lock_guard<std::mutex> guard(c.lock);
    const size_t previous = c.nLimit;
    // A limit of 0 empties the cache in the Trim below; pictures are then decoded anew at each
    // request.
    c.nLimit = nBytes;
    c.Trim(dropped);
    return previous;
}
