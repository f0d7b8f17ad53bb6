/*
 * Fills and compares font records and keeps the table that hands out their indexes. A font passed
 * to FindOrAdd is first wrapped in an entry, which cuts its face name, then matched against the
 * held entries or appended. Entries are appended at the end, so an index stays good until
 * DeleteAll.
 */
#include "editor/text/font_entry.h"

#include <cstring>
#include <new>

void InitDefaultLogFont(LOGFONT* lf)
{
    if (!lf) return;
    std::memset(lf, 0, sizeof *lf);
    lf->lfHeight = -8;
    std::strcpy(lf->lfFaceName, "Arial");
}

CFontEntry& CFontEntry::SetFromLogFont(const LOGFONT& lf)
{
    // With the same record on both sides, clearing the face field below would wipe the name before
    // it is copied.
    if (&lf == &m_lf) return *this;
    const char* face = lf.lfFaceName;
    m_lf = lf;
    // A face name that fills its field without a terminator is cut, never
    // read or copied past the field.
    const size_t n = strnlen(face, sizeof lf.lfFaceName - 1);
    // Clearing the whole field supplies the terminator and leaves no old bytes behind a shorter
    // name.
    std::memset(m_lf.lfFaceName, 0, sizeof m_lf.lfFaceName);
    std::memcpy(m_lf.lfFaceName, face, n);
    return *this;
}

void CFontEntry::SetFaceName(const char* face)
{
    std::memset(m_lf.lfFaceName, 0, sizeof m_lf.lfFaceName);
    if (face) std::memcpy(m_lf.lfFaceName, face, strnlen(face, sizeof m_lf.lfFaceName - 1));
}

int CFontEntry::IsEqual(const CFontEntry& o) const
{
    return m_lf.lfHeight == o.m_lf.lfHeight && m_lf.lfWeight == o.m_lf.lfWeight &&
           m_lf.lfItalic == o.m_lf.lfItalic && m_lf.lfCharSet == o.m_lf.lfCharSet &&
           m_lf.lfUnderline == o.m_lf.lfUnderline &&
           std::strncmp(m_lf.lfFaceName, o.m_lf.lfFaceName, sizeof m_lf.lfFaceName) == 0;
}

int CFontTable::FindOrAdd(const LOGFONT& lf, int bReuse)
{
    std::unique_ptr<CFontEntry> entry(new (std::nothrow) CFontEntry(lf));
    if (!entry) return -1;
    if (bReuse)
        for (size_t i = 0; i < m_entries.size(); ++i)
            if (m_entries[i]->IsEqual(*entry)) return (int)i;
    // Tested after the search, so a full table still answers for a font it already holds.
    if (GetCount() >= kMaxFonts) return -1;
    try
    {
        m_entries.push_back(std::move(entry));
    }
    catch (const std::bad_alloc&)
    {
        return -1;
    }
    return GetCount() - 1;
}

CFontEntry* CFontTable::GetAt(int index) const
{
    return index >= 0 && index < GetCount() ? m_entries[index].get() : nullptr;
}
