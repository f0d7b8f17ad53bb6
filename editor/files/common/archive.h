// Byte archives: the streams the keyword text reader takes its bytes from and
// the writer puts them into. A read returns fewer bytes than asked only at the
// end of the data; a device error is thrown as CArchiveException, which the
// reader turns into a failed load.
#pragma once

#include "platform/base/cstring.h"

#include <cstdio>
#include <string>

class CArchiveException
{
public:
    enum Cause
    {
        none = 0,
        readError = 1,
        writeError = 2,
        badMode = 3,
    };
    explicit CArchiveException(int cause) : m_cause(cause) {}
    int m_cause;
};

// The silent failure of a document's read or write: the reader or writer
// has already said what went wrong, so the document layer shows nothing more.
class CUserException
{
};

class CArchive
{
public:
    enum Mode
    {
        store = 0,
        load = 1,
    };
    explicit CArchive(Mode mode) : m_nMode(mode) {}
    virtual ~CArchive() = default;
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    BOOL IsLoading() const { return m_nMode == load; }
    BOOL IsStoring() const { return m_nMode == store; }

    // Reads up to n bytes; fewer only at the end of the data.
    virtual UINT Read(void* buf, UINT n) = 0;
    // Writes all n bytes or throws.
    virtual void Write(const void* buf, UINT n) = 0;
    virtual void Flush() {}

protected:
    Mode m_nMode;
};

// An archive over bytes held in memory: loading reads a copy of the given
// bytes, storing appends to GetData().
class CMemArchive : public CArchive
{
public:
    CMemArchive() : CArchive(store) {}
    CMemArchive(const void* data, size_t size)
        : CArchive(load), m_data(static_cast<const char*>(data), size)
    {
    }
    explicit CMemArchive(std::string data) : CArchive(load), m_data(std::move(data)) {}

    UINT Read(void* buf, UINT n) override;
    void Write(const void* buf, UINT n) override;
    const std::string& GetData() const { return m_data; }
    // Bytes read so far.
    size_t GetPosition() const { return m_nPos; }

private:
    std::string m_data;
    size_t m_nPos = 0;
};

// An archive over a file on disk, opened by path for reading or (truncating)
// for writing. IsOpen() tells whether the open succeeded.
class CFileArchive : public CArchive
{
public:
    static constexpr size_t kReadBufferSize = 65536;

    CFileArchive(const char* path, Mode mode);
    ~CFileArchive() override;

    BOOL IsOpen() const { return m_pFile != nullptr; }
    UINT Read(void* buf, UINT n) override;
    void Write(const void* buf, UINT n) override;
    void Flush() override;
    // Flushes and closes; FALSE when the data could not be written completely.
    BOOL Close();

private:
    FILE* m_pFile = nullptr;
};
