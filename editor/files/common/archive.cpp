/*
 * Moves bytes between the caller and either a string in memory or a C file stream. Each read and
 * write first checks the mode and throws badMode on a mismatch; an archive whose file did not open
 * throws it too.
 */
#include "editor/files/common/archive.h"

#include <algorithm>
#include <cstring>

UINT CMemArchive::Read(void* buf, UINT n)
{
    if (!IsLoading()) throw CArchiveException(CArchiveException::badMode);
    // m_nPos never passes the size, so this cannot wrap: with 10 bytes held and 8 read, a request
    // for 5 gets 2.
    size_t avail = m_data.size() - m_nPos;
    size_t count = std::min<size_t>(avail, n);
    if (count) std::memcpy(buf, m_data.data() + m_nPos, count);
    m_nPos += count;
    return (UINT)count;
}

void CMemArchive::Write(const void* buf, UINT n)
{
    if (!IsStoring()) throw CArchiveException(CArchiveException::badMode);
    m_data.append(static_cast<const char*>(buf), n);
}

CFileArchive::CFileArchive(const char* path, Mode mode) : CArchive(mode)
{
    if (path && *path) m_pFile = std::fopen(path, mode == load ? "rb" : "wb");
    // Reads go to the disk in pieces of kReadBufferSize bytes at multiples
    // of that size in the file.
    if (m_pFile && mode == load) std::setvbuf(m_pFile, nullptr, _IOFBF, kReadBufferSize);
}

CFileArchive::~CFileArchive()
{
    if (m_pFile) std::fclose(m_pFile);
}

UINT CFileArchive::Read(void* buf, UINT n)
{
    if (!m_pFile || !IsLoading()) throw CArchiveException(CArchiveException::badMode);
    size_t got = std::fread(buf, 1, n, m_pFile);
    // A short count alone means the end of the file; ferror tells a device failure from it.
    if (got < n && std::ferror(m_pFile)) throw CArchiveException(CArchiveException::readError);
    return (UINT)got;
}

void CFileArchive::Write(const void* buf, UINT n)
{
    if (!m_pFile || !IsStoring()) throw CArchiveException(CArchiveException::badMode);
    if (n && std::fwrite(buf, 1, n, m_pFile) != n)
        throw CArchiveException(CArchiveException::writeError);
}

void CFileArchive::Flush()
{
    if (m_pFile && IsStoring() && std::fflush(m_pFile) != 0)
        throw CArchiveException(CArchiveException::writeError);
}

BOOL CFileArchive::Close()
{
    if (!m_pFile) return FALSE;
    // ferror also reports a write that failed earlier. The file is closed even when the flush
    // fails, and a second Close returns FALSE.
    bool ok = std::fflush(m_pFile) == 0 && !std::ferror(m_pFile);
    ok = (std::fclose(m_pFile) == 0) && ok;
    m_pFile = nullptr;
    return ok;
}
