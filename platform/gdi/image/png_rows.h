// Writing a 24-bit PNG file a row at a time, top row first, so that a
// picture of any height passes through without being held whole. The file
// has the chunks the image library's PNG save writes for a 24-bit picture
// (IHDR, pHYs at 72 dpi, IDAT, IEND) and the same pixels, packed for speed:
// every row filtered against the row above, zlib at level 2 (the library's
// save chooses each row's filter at zlib's default level, which takes about
// three times as long for a file about a third smaller).
#pragma once

#include "platform/base/win_types.h"

#include <memory>

class CPngRowWriter
{
public:
    CPngRowWriter();
    ~CPngRowWriter();
    CPngRowWriter(const CPngRowWriter&) = delete;
    CPngRowWriter& operator=(const CPngRowWriter&) = delete;

    // Creates the file and writes its header; FALSE when the file cannot be
    // made or the size is not a PNG size.
    BOOL Open(const char* pszPath, int nWidth, int nHeight);
    // One row of nWidth pixels, three bytes each in blue, green, red order
    // (a 24-bit DIB's order); FALSE after an error or past the last row.
    BOOL WriteRow(const BYTE* pBgr);
    // Writes the end of the file and closes it; FALSE when a row is missing
    // or anything failed. A writer closed early leaves a partial file that
    // the caller removes.
    BOOL Close();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
