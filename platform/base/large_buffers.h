// Large buffers that are filled once, front to back, right after they are
// allocated (a downloaded document, the records parsed from it).
#pragma once

#include <cstddef>

// Asks the system to back the whole 2 MB blocks inside [p, p + n) with large
// pages. Filling a fresh buffer of several megabytes then takes a handful of
// page faults instead of one per 4 KB page, which is most of what filling it
// costs. Nothing happens for buffers under kLargeBufferBytes, or where the
// system does not offer large pages; the contents are never touched.
void AdviseLargeBuffer(void* p, size_t n);

constexpr size_t kLargeBufferBytes = (size_t)4 << 20;

// The room the process heap gains while many small objects are made (a
// reader turning a large input into records), faulted in with one call per
// growth instead of one page fault per 4 KB page as the objects fill it.
// Check() now and then, often enough that the heap has grown little since
// the last check: what it grew by is faulted in, its contents untouched.
// Where the heap does not grow at one end, or the system cannot fault memory
// in ahead, nothing happens.
class CHeapGrowthPrefault
{
public:
    CHeapGrowthPrefault();
    void Check();

private:
    // The heap's end at the last check; null when unknown.
    char* m_pEnd;
};
