// A text font as one LOGFONT (CFontEntry), and the table of distinct fonts
// (at most 256) that a diagram file's reader collects and addresses by index.
#pragma once

#include "platform/gdi/dc/gdi_types.h"

#include <memory>
#include <vector>

// The program's default text font: every field cleared, height -8, "Arial".
void InitDefaultLogFont(LOGFONT* lf);

class CFontEntry
{
public:
    CFontEntry() { SetDefault(); }
    explicit CFontEntry(const LOGFONT& lf) { SetFromLogFont(lf); }
    virtual ~CFontEntry() = default;

    void SetDefault() { InitDefaultLogFont(&m_lf); }
    // Copies every field; a face name is cut to 31 characters.
    CFontEntry& SetFromLogFont(const LOGFONT& lf);
    CFontEntry& CopyFrom(const CFontEntry& o) { return SetFromLogFont(o.m_lf); }
    // A face name from a file or a dialog, cut to 31 characters.
    void SetFaceName(const char* face);
    // Height, weight, italic, character set, underline and the face name
    // (case-sensitive); the other fields do not make fonts differ.
    int IsEqual(const CFontEntry& o) const;

    int32_t m_nReserved = 0;
    LOGFONT m_lf;
};

class CFontTable
{
public:
    static constexpr int kMaxFonts = 256;

    CFontTable() = default;
    ~CFontTable() { DeleteAll(); }
    CFontTable(const CFontTable&) = delete;
    CFontTable& operator=(const CFontTable&) = delete;

    // The font's index: with bReuse an equal font already held, else a new
    // entry at the end; -1 when the table is full or memory runs out.
    int FindOrAdd(const LOGFONT& lf, int bReuse);
    CFontEntry* GetAt(int index) const;
    int GetCount() const { return (int)m_entries.size(); }
    void DeleteAll() { m_entries.clear(); }

private:
    std::vector<std::unique_ptr<CFontEntry>> m_entries;
};
