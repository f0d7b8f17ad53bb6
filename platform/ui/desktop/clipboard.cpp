/*
 * Gives programs an open, set or offer, close protocol on top of wxTheClipboard. Between
 * OpenClipboard and CloseClipboard, data is only gathered in the globals below; closing turns it
 * into one composite object and hands that over. Once a bracket has been emptied or has taken a
 * format, questions and reads are answered from the gathered data, before that from the desktop.
 * ToWxFormat maps the format numbers, and fails for a number nobody registered. Blocks passed in
 * or out stay valid until the bracket closes. The name table has its own lock; the bracket state
 * has none, so its callers must share one thread.
 */
#include "platform/ui/desktop/clipboard.h"

#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <strings.h>
#include <vector>

namespace
{
constexpr UINT kFirstRegistered = 0xC000;
constexpr HRESULT kFlushOk = 0;
constexpr HRESULT kFlushFailed = (HRESULT)0x80004005;

std::mutex g_namesLock;
// A name's index plus 0xC000 is its format number, so the third name gets 0xC002. Entries are only
// appended: removing or reordering one would change the meaning of numbers already given out.
std::vector<std::string> g_names;

// The state of one open-close bracket.
bool g_bOpen = false;
// True once this bracket replaces the old contents, through EmptyClipboard or through the first
// set or offer.
bool g_bEmptied = false;
// Bytes by format; setting a format again replaces its bytes. A format is in g_pending or in
// g_offered, not in both, since setting and offering each remove it from the other.
std::map<UINT, std::vector<char>> g_pending;
std::vector<UINT> g_offered;
// Blocks taken by SetClipboardData and blocks returned by GetClipboardData. CloseClipboard frees
// them, so a caller must copy what it wants to keep.
std::vector<HGLOBAL> g_owned;
ClipboardRenderFn g_renderer;

bool GuiRunning()
{
    // With no application, or one that is only a console application, the cast gives null. The
    // callers test this before they touch wxTheClipboard.
    return dynamic_cast<wxApp*>(wxAppConsole::GetInstance()) != nullptr;
}

bool ToWxFormat(UINT nFormat, wxDataFormat& out)
{
    if (nFormat == CF_TEXT)
    {
        out = wxDataFormat(wxDF_TEXT);
        return true;
    }
    if (nFormat == CF_UNICODETEXT)
    {
        out = wxDataFormat(wxDF_UNICODETEXT);
        return true;
    }
    if (nFormat == CF_DIB || nFormat == CF_ENHMETAFILE)
    {
        out = wxDataFormat(nFormat == CF_DIB ? "image/bmp" : "image/emf");
        return true;
    }
    std::lock_guard<std::mutex> lock(g_namesLock);
    // With two names registered, 0xC001 passes and 0xC002 is refused.
    if (nFormat < kFirstRegistered || nFormat - kFirstRegistered >= g_names.size()) return false;
    out = wxDataFormat(wxString::FromUTF8(g_names[nFormat - kFirstRegistered]));
    return true;
}

void FreeOwnedBlocks()
{
    for (HGLOBAL h : g_owned)
        GlobalFree(h);
    g_owned.clear();
}

DWORD ReadU32(const char* p)
{
    // Assembled byte by byte, lowest first, so neither alignment nor the machine's byte order
    // matters. The bytes must be unsigned, or one above 0x7F would spread its sign over the higher
    // bits.
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return (DWORD)b[0] | ((DWORD)b[1] << 8) | ((DWORD)b[2] << 16) | ((DWORD)b[3] << 24);
}

void WriteU32(char* p, DWORD v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = (char)(v >> (8 * i));
}

// A packed DIB as a bitmap file: the file header in front, its bits offset
// past the info header, the bit masks and the colour table. Empty when the
// info header does not fit.
std::vector<char> DibToBmpFile(const std::vector<char>& dib)
{
    // Sixteen bytes cover the fields read before the header's kind is known. The upper limit keeps
    // the size plus 14 within the file header's 32-bit field.
    if (dib.size() < 16 || dib.size() > 0xFFFFFFF0u) return {};
    const DWORD headerSize = ReadU32(dib.data());
    size_t extra = 0;
    if (headerSize == 12)
    {
        const unsigned bits = (unsigned char)dib[10] | ((unsigned char)dib[11] << 8);
        // This short header has three-byte colour entries: 8 bits per pixel give 256 * 3 = 768
        // bytes.
        extra = bits <= 8 ? ((size_t)1 << bits) * 3 : 0;
    }
    else if (headerSize >= 40 && dib.size() >= 40)
    {
        const unsigned bits = (unsigned char)dib[14] | ((unsigned char)dib[15] << 8);
        const DWORD compression = ReadU32(dib.data() + 16);
        const DWORD used = ReadU32(dib.data() + 32);
        // A stated colour count wins. When it is 0, depths up to 8 bits have a full table: 4 bits
        // give 16 entries, 64 bytes. Deeper pictures then have none.
        const size_t colors = used ? used : (bits <= 8 ? ((size_t)1 << bits) : 0);
        // The three 4-byte masks follow only the 40-byte header; longer headers hold them inside
        // their own size.
        extra = colors * 4 + (headerSize == 40 && compression == 3 ? 12 : 0);
    }
    else
        return {};
    if (headerSize + extra > dib.size()) return {};
    // The vector starts zeroed, so the reserved bytes 6 to 9 stay 0.
    std::vector<char> file(14 + dib.size());
    file[0] = 'B';
    file[1] = 'M';
    WriteU32(file.data() + 2, (DWORD)file.size());
    WriteU32(file.data() + 10, (DWORD)(14 + headerSize + extra));
    std::memcpy(file.data() + 14, dib.data(), dib.size());
    return file;
}

// A format whose bytes the renderer makes when they are first asked for;
// a picture's packed DIB becomes a bitmap file as with set data.
class CRenderedPart : public wxDataObjectSimple
{
public:
    CRenderedPart(const wxDataFormat& format, UINT nFormat, ClipboardRenderFn fn)
        : wxDataObjectSimple(format), m_nFormat(nFormat), m_fn(std::move(fn))
    {
    }
    size_t GetDataSize() const override
    {
        // The size and the bytes may be asked for in either order; both go through Render, so they
        // describe the same result.
        Render();
        return m_bytes.size();
    }
    bool GetDataHere(void* pBuf) const override
    {
        Render();
        if (!m_bytes.empty()) std::memcpy(pBuf, m_bytes.data(), m_bytes.size());
        return true;
    }
    bool SetData(size_t, const void*) override { return false; }
    // The part holds a single format, so the overloads that name one ignore it.
    size_t GetDataSize(const wxDataFormat&) const override { return GetDataSize(); }
    bool GetDataHere(const wxDataFormat&, void* pBuf) const override { return GetDataHere(pBuf); }
    bool SetData(const wxDataFormat&, size_t, const void*) override { return false; }

private:
    void Render() const
    {
        if (m_bDone) return;
        // Set before the renderer is called, so a renderer that answers null is not asked again,
        // and a request made during rendering does not start another.
        m_bDone = true;
        HGLOBAL h = m_fn ? m_fn(m_nFormat) : nullptr;
        if (!h) return;
        if (const char* p = static_cast<const char*>(GlobalLock(h)))
        {
            m_bytes.assign(p, p + GlobalSize(h));
            GlobalUnlock(h);
        }
        GlobalFree(h);
        if (m_nFormat == CF_DIB) m_bytes = DibToBmpFile(m_bytes);
    }

    UINT m_nFormat;
    ClipboardRenderFn m_fn;
    mutable bool m_bDone = false;
    mutable std::vector<char> m_bytes;
};

HGLOBAL CopyToBlock(const void* pData, size_t nSize)
{
    // Empty data still gets a one-byte block, which leaves null to mean failure.
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, nSize ? nSize : 1);
    if (!h) return nullptr;
    void* p = GlobalLock(h);
    if (!p)
    {
        GlobalFree(h);
        return nullptr;
    }
    if (nSize) std::memcpy(p, pData, nSize);
    GlobalUnlock(h);
    return h;
}
} // namespace

UINT RegisterClipboardFormat(const char* pszName)
{
    if (!pszName || !*pszName) return 0;
    std::lock_guard<std::mutex> lock(g_namesLock);
    // The first spelling registered is kept; it is also the name other programs see.
    for (size_t i = 0; i < g_names.size(); ++i)
        if (strcasecmp(g_names[i].c_str(), pszName) == 0) return kFirstRegistered + (UINT)i;
    g_names.emplace_back(pszName);
    return kFirstRegistered + (UINT)(g_names.size() - 1);
}

bool GetClipboardFormatName(UINT nFormat, char* pszName, int nMax)
{
    std::lock_guard<std::mutex> lock(g_namesLock);
    if (!pszName || nMax <= 0 || nFormat < kFirstRegistered ||
        nFormat - kFirstRegistered >= g_names.size())
        return false;
    const std::string& name = g_names[nFormat - kFirstRegistered];
    // nMax counts the closing zero. A longer name is cut and still succeeds: "Diagram" with nMax 4
    // gives "Dia".
    size_t n = std::min(name.size(), (size_t)nMax - 1);
    std::memcpy(pszName, name.data(), n);
    pszName[n] = '\0';
    return true;
}

BOOL OpenClipboard(void* /*hOwner*/)
{
    if (g_bOpen || !GuiRunning() || !wxTheClipboard->Open()) return FALSE;
    g_bOpen = true;
    g_bEmptied = false;
    g_pending.clear();
    g_offered.clear();
    return TRUE;
}

ClipboardRenderFn SetClipboardRenderer(ClipboardRenderFn fn)
{
    // After the swap fn holds the previous renderer. Parts already handed over have their own copy
    // and do not notice the change.
    std::swap(fn, g_renderer);
    return fn;
}

BOOL OfferClipboardFormat(UINT nFormat)
{
    wxDataFormat format;
    if (!g_bOpen || !ToWxFormat(nFormat, format)) return FALSE;
    // Without this mark IsClipboardFormatAvailable, which looks at g_bEmptied and g_pending first,
    // would still ask the desktop after a lone offer.
    if (!g_bEmptied && g_pending.empty() && g_offered.empty()) g_bEmptied = true;
    g_pending.erase(nFormat);
    if (std::find(g_offered.begin(), g_offered.end(), nFormat) == g_offered.end())
        g_offered.push_back(nFormat);
    return TRUE;
}

BOOL CloseClipboard()
{
    if (!g_bOpen) return FALSE;
    BOOL bOk = TRUE;
    if (!g_pending.empty() || !g_offered.empty())
    {
        auto* pAll = new wxDataObjectComposite;
        for (auto& [nFormat, bytes] : g_pending)
        {
            wxDataFormat format;
            if (!ToWxFormat(nFormat, format)) continue;
            auto* pPart = new wxCustomDataObject(format);
            if (nFormat == CF_DIB)
            {
                const std::vector<char> file = DibToBmpFile(bytes);
                if (file.empty())
                {
                    // The composite owns only parts added to it, so this one is deleted here. The
                    // other formats still travel, but the close reports FALSE.
                    delete pPart;
                    bOk = FALSE;
                    continue;
                }
                pPart->SetData(file.size(), file.data());
            }
            else
                pPart->SetData(bytes.size(), bytes.data());
            pAll->Add(pPart);
        }
        for (UINT nFormat : g_offered)
        {
            wxDataFormat format;
            if (ToWxFormat(nFormat, format))
                pAll->Add(new CRenderedPart(format, nFormat, g_renderer));
        }
        // wxTheClipboard takes over the composite with its parts, so nothing is deleted here.
        if (!wxTheClipboard->SetData(pAll)) bOk = FALSE;
    }
    else if (g_bEmptied)
    {
        // Claim the clipboard with nothing on it, as emptying does; the
        // program that held it before loses it.
        bOk = wxTheClipboard->SetData(new wxDataObjectComposite) ? TRUE : FALSE;
    }
    wxTheClipboard->Close();
    // The bracket ends even when handing over failed, so a later OpenClipboard starts afresh.
    g_pending.clear();
    g_offered.clear();
    g_bEmptied = false;
    g_bOpen = false;
    FreeOwnedBlocks();
    return bOk;
}

BOOL IsClipboardFormatAvailable(UINT nFormat)
{
    wxDataFormat format;
    if (!GuiRunning() || !ToWxFormat(nFormat, format)) return FALSE;
    if (g_bOpen && (g_bEmptied || !g_pending.empty()))
        return g_pending.count(nFormat) ||
                       std::find(g_offered.begin(), g_offered.end(), nFormat) != g_offered.end()
                   ? TRUE
                   : FALSE;
    // Inside a bracket the clipboard is already open and must stay so; only an opening made here
    // is closed here.
    bool bOpenedHere = !g_bOpen;
    if (bOpenedHere && !wxTheClipboard->Open()) return FALSE;
    // Text offered only as UTF-8 text counts as text.
    bool bThere = wxTheClipboard->IsSupported(format) ||
                  (nFormat == CF_TEXT && wxTheClipboard->IsSupported(wxDF_UNICODETEXT));
    if (bOpenedHere) wxTheClipboard->Close();
    return bThere ? TRUE : FALSE;
}

BOOL EmptyClipboard()
{
    if (!g_bOpen) return FALSE;
    g_pending.clear();
    g_offered.clear();
    g_bEmptied = true;
    wxTheClipboard->Clear();
    return TRUE;
}

HGLOBAL SetClipboardData(UINT nFormat, HGLOBAL hData)
{
    wxDataFormat format;
    if (!g_bOpen || !hData || !ToWxFormat(nFormat, format)) return nullptr;
    size_t nSize = GlobalSize(hData);
    const void* p = GlobalLock(hData);
    if (!p) return nullptr;
    const char* pBytes = static_cast<const char*>(p);
    // The bytes are copied now, so later changes to the block do not reach the clipboard.
    std::vector<char> bytes(pBytes, pBytes + nSize);
    GlobalUnlock(hData);
    // What was there before this bracket is replaced, as by emptying.
    if (!g_bEmptied && g_pending.empty() && g_offered.empty()) g_bEmptied = true;
    g_offered.erase(std::remove(g_offered.begin(), g_offered.end(), nFormat), g_offered.end());
    g_pending[nFormat] = std::move(bytes);
    g_owned.push_back(hData);
    return hData;
}

HGLOBAL GetClipboardData(UINT nFormat)
{
    wxDataFormat format;
    if (!g_bOpen || !ToWxFormat(nFormat, format)) return nullptr;
    HGLOBAL h = nullptr;
    if (g_bEmptied || !g_pending.empty())
    {
        auto it = g_pending.find(nFormat);
        // A format only offered in this bracket also gives null: rendering belongs to the part
        // that CloseClipboard builds.
        if (it == g_pending.end()) return nullptr;
        h = CopyToBlock(it->second.data(), it->second.size());
    }
    else
    {
        // Text offered only as UTF-8 text is taken as it comes: the
        // program's texts are UTF-8 too.
        if (nFormat == CF_TEXT && !wxTheClipboard->IsSupported(format))
            format = wxDataFormat(wxDF_UNICODETEXT);
        wxCustomDataObject data(format);
        if (!wxTheClipboard->IsSupported(format) || !wxTheClipboard->GetData(data)) return nullptr;
        const char* p = static_cast<const char*>(data.GetData());
        size_t n = data.GetSize();
        if (nFormat == CF_DIB)
        {
            // The bitmap file's header goes; the packed DIB stays.
            if (n < 14 || p[0] != 'B' || p[1] != 'M') return nullptr;
            p += 14;
            n -= 14;
        }
        // p points into data, which ends with this branch, so the bytes are copied out here.
        h = CopyToBlock(p, n);
    }
    if (h) g_owned.push_back(h);
    return h;
}

HRESULT OleFlushClipboard()
{
    // In an open bracket the gathered data has not been handed over yet, so there is nothing of it
    // to flush.
    if (!GuiRunning() || g_bOpen) return kFlushFailed;
    return wxTheClipboard->Flush() ? kFlushOk : kFlushFailed;
}

CString GetClipboardText(void*)
{
    // The program's own open clipboard is busy, as another program's would be.
    if (!GuiRunning() || g_bOpen || !wxTheClipboard->Open()) return CString();
    CString text;
    if (wxTheClipboard->IsSupported(wxDF_UNICODETEXT) || wxTheClipboard->IsSupported(wxDF_TEXT))
    {
        wxTextDataObject data;
        if (wxTheClipboard->GetData(data)) text = CString(data.GetText().utf8_str().data());
    }
    wxTheClipboard->Close();
    return text;
}
