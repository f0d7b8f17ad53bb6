// CCodePageString: converts feed text between the code page it was stored in,
// UTF-16 and UTF-8, optionally replacing HTML character references while
// converting. The object owns the last UTF-16 and the last UTF-8 result; every
// conversion drops both before producing its own, so a returned pointer stays
// valid until the next conversion on the same object or its destruction.
//
// Code page 1200 is read as UTF-8 (feeds stored as "UTF-16" were already
// decoded to bytes by the parser); code page 0 is the system code page, UTF-8.
// A code page this system cannot convert is read as the system code page, so
// that no text is lost.
#pragma once

#include <string>

class CCodePageString
{
public:
    CCodePageString() = default;
    CCodePageString(const CCodePageString&) = delete;
    CCodePageString& operator=(const CCodePageString&) = delete;

    // The text as UTF-16. pLen receives the number of units without the
    // terminator. With bDecodeEntities and an entity map installed, "&name;"
    // and "&#n;" references the map knows are replaced by their characters.
    const char16_t* ToWide(int codePage, const char* text, int* pLen, bool bDecodeEntities);
    // UTF-16 to UTF-8; pLen receives the byte count including the terminator.
    const char* ToUtf8(const char16_t* text, int* pLen);
    // ToWide without entity decoding, then ToUtf8.
    const char* ToUtf8FromCodePage(int codePage, const char* text, int* pLen);
    // The code page of a character-set name from the charset map (the system
    // code page for a name it does not hold, 1252 when no map is installed),
    // then ToUtf8FromCodePage.
    const char* ToUtf8FromCharset(const char* charset, const char* text, int* pLen);
    const char* CharsetToUtf8(const char* charset, const char* text, int* pLen = nullptr)
    {
        return ToUtf8FromCharset(charset, text, pLen);
    }
    // UTF-8 text in a code page, for text the user typed that is kept beside
    // a feed's own text. A character the code page cannot hold becomes "?";
    // UTF-8 pages, the system page and pages this system cannot convert
    // keep the text as it is.
    const char* FromUtf8ToCodePage(int codePage, const char* text);

    // Replaces character references in UTF-16 text through the installed
    // entity map (the text unchanged when there is none).
    static std::u16string DecodeEntities(const std::u16string& text);

private:
    void Free();

    std::u16string m_wide;
    std::string m_multi;
};
