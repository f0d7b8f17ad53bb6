/*
 * Keeps one table for the whole process that maps numeric handles to C heap storage, with a mutex
 * held during each look-up and change. GlobalAlloc adds an entry, GlobalLock counts a holder and
 * gives out the address, and GlobalReAlloc may replace the storage behind an unchanged handle.
 * GlobalFree takes the entry out and then tells the hook. A handle is only a key, so a stale one
 * is not found and gets the call's failure result.
 */
#include "platform/base/global_memory.h"

#include "platform/base/global_free_hook.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace
{
struct Block
{
    void* data = nullptr;
    // The size last asked for; after shrinking, the storage behind it may be larger.
    size_t size = 0;
    UINT flags = 0;
    // Locks nest: each GlobalLock needs its own GlobalUnlock.
    UINT locks = 0;
};

struct Heap
{
    std::mutex lock;
    std::unordered_map<uint32_t, Block> blocks;
    uint32_t next = 0x10; // never reused, never 0
};

Heap& TheHeap()
{
    // Built on first use, so allocation also works during the start-up of other static objects.
    static Heap heap;
    return heap;
}

uint32_t Id(HGLOBAL h)
{
    return (uint32_t)(uintptr_t)h;
}
HGLOBAL Handle(uint32_t id)
{
    return reinterpret_cast<HGLOBAL>((uintptr_t)id);
}

// Atomic because it is swapped and read without the heap's lock.
std::atomic<GlobalFreeHook> g_freeHook{nullptr};
} // namespace

GlobalFreeHook SetGlobalFreeHook(GlobalFreeHook hook)
{
    return g_freeHook.exchange(hook);
}

HGLOBAL GlobalAlloc(UINT flags, size_t bytes)
{
    if (bytes > kGlobalMaxBlock) return nullptr;
    // A zero-byte block still gets storage so that it can be locked.
    void* data = (flags & GMEM_ZEROINIT) ? std::calloc(bytes ? bytes : 1, 1)
                                         : std::malloc(bytes ? bytes : 1);
    if (!data) return nullptr;
    Heap& heap = TheHeap();
    std::lock_guard<std::mutex> guard(heap.lock);
    // Handles have run out. Wrapping round would hand out old numbers again, so the request fails
    // and the unregistered storage is released.
    if (heap.next == 0xFFFFFFFFu)
    {
        std::free(data);
        return nullptr;
    }
    uint32_t id = heap.next++;
    heap.blocks[id] = Block{data, bytes, flags, 0};
    return Handle(id);
}

HGLOBAL GlobalReAlloc(HGLOBAL h, size_t bytes, UINT flags)
{
    if (bytes > kGlobalMaxBlock) return nullptr;
    Heap& heap = TheHeap();
    std::lock_guard<std::mutex> guard(heap.lock);
    auto it = heap.blocks.find(Id(h));
    if (it == heap.blocks.end()) return nullptr;
    Block& b = it->second;
    // With this flag only the discardable bit changes; the size is left alone.
    if (flags & GMEM_MODIFY)
    {
        b.flags = (b.flags & ~GMEM_DISCARDABLE) | (flags & GMEM_DISCARDABLE);
        return h;
    }
    // Shrinking keeps the address, so it is allowed even while the block is locked.
    if (bytes <= b.size)
    {
        b.size = bytes;
        return h;
    }
    if (b.locks > 0) return nullptr; // would move a block someone holds a pointer into
    void* data = std::realloc(b.data, bytes);
    // A failed realloc leaves the old storage valid, and the entry still points to it.
    if (!data) return nullptr;
    // Clears only the added part: growing from 40 to 60 bytes zeroes 20 bytes from offset 40.
    if ((flags | b.flags) & GMEM_ZEROINIT) std::memset((char*)data + b.size, 0, bytes - b.size);
    b.data = data;
    b.size = bytes;
    return h;
}

HGLOBAL GlobalFree(HGLOBAL h)
{
    Heap& heap = TheHeap();
    {
        std::lock_guard<std::mutex> guard(heap.lock);
        auto it = heap.blocks.find(Id(h));
        if (it == heap.blocks.end()) return h;
        std::free(it->second.data);
        heap.blocks.erase(it);
    }
    // Read once, so the hook tested is the hook called. The handle is already dead here and serves
    // only as a key.
    if (GlobalFreeHook hook = g_freeHook.load()) hook(h);
    return nullptr;
}

void* GlobalLock(HGLOBAL h)
{
    Heap& heap = TheHeap();
    std::lock_guard<std::mutex> guard(heap.lock);
    auto it = heap.blocks.find(Id(h));
    if (it == heap.blocks.end()) return nullptr;
    it->second.locks++;
    return it->second.data;
}

BOOL GlobalUnlock(HGLOBAL h)
{
    Heap& heap = TheHeap();
    std::lock_guard<std::mutex> guard(heap.lock);
    auto it = heap.blocks.find(Id(h));
    // FALSE can thus mean an unknown or unlocked block as well as the last lock released.
    if (it == heap.blocks.end() || it->second.locks == 0) return FALSE;
    it->second.locks--;
    return it->second.locks > 0;
}

size_t GlobalSize(HGLOBAL h)
{
    Heap& heap = TheHeap();
    std::lock_guard<std::mutex> guard(heap.lock);
    auto it = heap.blocks.find(Id(h));
    return it == heap.blocks.end() ? 0 : it->second.size;
}

UINT GlobalFlags(HGLOBAL h)
{
    Heap& heap = TheHeap();
    std::lock_guard<std::mutex> guard(heap.lock);
    auto it = heap.blocks.find(Id(h));
    if (it == heap.blocks.end()) return GMEM_INVALID_HANDLE;
    return (it->second.locks & 0xFF) | (it->second.flags & GMEM_DISCARDABLE);
}

HGLOBAL GlobalHandle(const void* p)
{
    if (!p) return nullptr;
    Heap& heap = TheHeap();
    std::lock_guard<std::mutex> guard(heap.lock);
    // Searches all blocks and matches only the start address; a pointer into a block finds
    // nothing.
    for (const auto& [id, b] : heap.blocks)
        if (b.data == p) return Handle(id);
    return nullptr;
}

size_t GlobalBlockCount()
{
    Heap& heap = TheHeap();
    std::lock_guard<std::mutex> guard(heap.lock);
    return heap.blocks.size();
}
