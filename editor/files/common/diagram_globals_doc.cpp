/*
 * Decides for one table entry and one document whether a line is due, and builds the line's text.
 * The decision reads the document directly or through GetDocGlobalRef; the text comes only from
 * the entry and the typed pointer in the GlobalRef, which the caller has to look up first.
 */
#include "editor/files/common/diagram_globals_doc.h"

#include "editor/model/document/zarn_doc.h"

BOOL IsGlobalWritten(const GlobalKeyword& g, CZarnDoc& doc,
                     const std::function<BOOL(const char*)>& namesFigStyle)
{
    switch (g.write)
    {
    case gwriteAlways:
        return TRUE;
    case gwriteNever:
        return FALSE;
    case gwriteWhenSetAndDiffers:
        return doc.m_nSBarWidthOrg != -1 && doc.m_nSBarWidthOrg != doc.m_nSBarWidth;
    case gwriteTransparency:
        // TranspBMPs and TranspColor share this test, so both keywords get the same answer for a
        // document.
        return !doc.m_bTranspBMPs || doc.m_crTranspColor != RGB(255, 0, 255);
    case gwriteWhenNamesFigStyle:
    {
        GlobalRef ref = GetDocGlobalRef(doc, g.id);
        // namesFigStyle is tested before the call because calling an empty std::function throws.
        return ref.pString && !ref.pString->IsEmpty() && namesFigStyle &&
               namesFigStyle(*ref.pString);
    }
    case gwriteWhenNotEmpty:
    {
        GlobalRef ref = GetDocGlobalRef(doc, g.id);
        return ref.pString && !ref.pString->IsEmpty();
    }
    case gwriteWhenNotBlack:
    {
        GlobalRef ref = GetDocGlobalRef(doc, g.id);
        return ref.pColor && *ref.pColor != 0;
    }
    case gwriteWhenNotNegative:
    {
        GlobalRef ref = GetDocGlobalRef(doc, g.id);
        return ref.pInt && *ref.pInt >= 0;
    }
    }
    return FALSE;
}

BOOL FormatGlobalLine(const GlobalKeyword& g, const GlobalRef& ref, CString& line)
{
    // The line already holds the keyword when a missing pointer returns FALSE, so use it only
    // after TRUE.
    line = g.pszKeyword;
    line += ' ';
    switch (g.form)
    {
    case gformInt:
        if (!ref.pInt) return FALSE;
        // Keeps the low 16 bits as a signed number: 65535 is written as -1.
        line.AppendFormat("%d", (int)(short)*ref.pInt);
        return TRUE;
    case gformReal:
        if (ref.pDouble)
            line += FormatGlobalReal(*ref.pDouble);
        else if (ref.pFloat)
            line += FormatGlobalReal(*ref.pFloat);
        else
            return FALSE;
        return TRUE;
    case gformBool:
        if (!ref.pBool) return FALSE;
        line += *ref.pBool ? "TRUE" : "FALSE";
        return TRUE;
    case gformRgb:
        if (!ref.pColor) return FALSE;
        line.AppendFormat("%d,%d,%d", GetRValue(*ref.pColor), GetGValue(*ref.pColor),
                          GetBValue(*ref.pColor));
        return TRUE;
    case gformString:
        if (!ref.pString) return FALSE;
        {
            // A delimiter that does not occur in the text.
            char delimiter = '"';
            // The first candidate missing from the text wins: for 5" pipe the double quote is
            // passed over and ' is picked.
            for (const char* c = "\"'|/!^~`"; *c; ++c)
                if (ref.pString->Find(*c) < 0)
                {
                    delimiter = *c;
                    break;
                }
            line += delimiter;
            line += *ref.pString;
            line += delimiter;
            return TRUE;
        }
    case gformIgnored:
        return FALSE;
    }
    return FALSE;
}
