// The run-length codec of the binary blocks stored in diagram files.
// Method 1 (byte runs, 2- and 3-byte patterns, literal runs) packs the
// preview picture; method 2 (runs of 1- to 4-byte units with 12-bit counts,
// suited to 32-bit pixels) packs the pictures of the graphics store. Each
// function takes a movable memory block and returns a new block of exactly
// the size needed (a size pass, then a fill pass), or none; the input block
// stays the caller's. The decoders check every record against the end of
// their input: a stream without its terminator, with a record running past
// the block or with an unknown record type gives none.
#pragma once

#include "platform/base/global_memory.h"

HGLOBAL CompressBlock1(HGLOBAL hBlock);
HGLOBAL CompressBlock2(HGLOBAL hBlock);
HGLOBAL DecompressBlock1(HGLOBAL hStream);
HGLOBAL DecompressBlock2(HGLOBAL hStream);
