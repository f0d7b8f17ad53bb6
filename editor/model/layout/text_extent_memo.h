// The measured sizes of sector texts, kept while one fit of a figure to its
// text runs. Fitting asks for the size of the same text several times (the
// size the figure needs, then again while resizing it and while its symbol
// is refitted); laying a long text out is the costly part of each answer.
// An entry holds everything the layout reads (the text, its format, the
// rotation and the line spacing), so a text changed between two questions
// is measured again: nothing needs to be told of a change.
#pragma once

#include "editor/model/document/zarn_doc.h"
#include "editor/text/line_spacing.h"
#include "editor/text/rich_text.h"

#include <cstring>
#include <memory>
#include <vector>

class CTextExtentMemo
{
public:
    // The extent stored for these inputs; false when none is.
    bool Find(const CString& text, const CTextFormat& fmt, int nRotation,
              const CLineSpacing& spacing, CSize& extent) const
    {
        for (const Entry& e : m_entries)
            if (e.nRotation == nRotation && e.spacing == spacing && SameFormat(e.fmt, fmt) &&
                e.text == text)
            {
                extent = e.extent;
                return true;
            }
        return false;
    }

    // Keeps the extent of a layout of these inputs. A figure has at most 32
    // sectors; older entries give way beyond that.
    void Store(const CString& text, const CTextFormat& fmt, int nRotation,
               const CLineSpacing& spacing, CSize extent)
    {
        if (m_entries.size() >= kMaxEntries) m_entries.erase(m_entries.begin());
        m_entries.push_back(Entry{text, fmt, nRotation, spacing, extent});
    }

private:
    static constexpr size_t kMaxEntries = 32;
    struct Entry
    {
        CString text;
        CTextFormat fmt;
        int nRotation;
        CLineSpacing spacing;
        CSize extent;
    };

    static bool SameFont(const LOGFONT& a, const LOGFONT& b)
    {
        return a.lfHeight == b.lfHeight && a.lfWidth == b.lfWidth &&
               a.lfEscapement == b.lfEscapement && a.lfOrientation == b.lfOrientation &&
               a.lfWeight == b.lfWeight && a.lfItalic == b.lfItalic &&
               a.lfUnderline == b.lfUnderline && a.lfStrikeOut == b.lfStrikeOut &&
               a.lfCharSet == b.lfCharSet && a.lfOutPrecision == b.lfOutPrecision &&
               a.lfClipPrecision == b.lfClipPrecision && a.lfQuality == b.lfQuality &&
               a.lfPitchAndFamily == b.lfPitchAndFamily &&
               std::strncmp(a.lfFaceName, b.lfFaceName, sizeof a.lfFaceName) == 0;
    }
    static bool SameFormat(const CTextFormat& a, const CTextFormat& b)
    {
        return SameFont(a.m_lf, b.m_lf) && a.m_crColor == b.m_crColor && a.m_wAlign == b.m_wAlign &&
               a.m_bSubscript == b.m_bSubscript && a.m_bSuperscript == b.m_bSuperscript &&
               a.m_bColorLock == b.m_bColorLock;
    }

    std::vector<Entry> m_entries;
};

// Keeps a memo on the document for its lifetime, unless one is already kept
// (the outer keeper then answers for it).
class CTextExtentScope
{
public:
    explicit CTextExtentScope(CZarnDoc& doc) : m_doc(doc)
    {
        if (doc.m_pTextExtents) return;
        m_memo = std::make_unique<CTextExtentMemo>();
        doc.m_pTextExtents = m_memo.get();
    }
    ~CTextExtentScope()
    {
        if (m_memo) m_doc.m_pTextExtents = nullptr;
    }
    CTextExtentScope(const CTextExtentScope&) = delete;
    CTextExtentScope& operator=(const CTextExtentScope&) = delete;

private:
    CZarnDoc& m_doc;
    std::unique_ptr<CTextExtentMemo> m_memo;
};
