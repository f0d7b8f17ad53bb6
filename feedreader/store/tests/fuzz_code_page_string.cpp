// Feeds arbitrary bytes in arbitrary code pages to CCodePageString with
// reference decoding: no conversion may crash, overrun or break its lengths.
#include "feedreader/store/code_page_string.h"
#include "feedreader/store/entity_map.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The first input byte picks the code page and the rest, cut at its first zero byte, is the text.
// That text goes to wide characters, from there to UTF-8, and once more straight from the code
// page to UTF-8.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CEntityMap* map = []
    {
        auto* m = new CEntityMap();
        m->Load();
        return m;
    }();
    (void)map;
    static const int pages[] = {0,   1200, 65001, 1252,  932,   936,
                                949, 950,  20866, 28591, 50220, 99999};
    int cp = size ? pages[data[0] % (sizeof pages / sizeof pages[0])] : 0;
    std::string text(reinterpret_cast<const char*>(data), size);
    text = text.substr(size ? 1 : 0);
    text = text.c_str();

    CCodePageString s;
    int len = -1;
    const char16_t* wide = s.ToWide(cp, text.c_str(), &len, true);
    if (!wide || len < 0 || wide[len] != 0) __builtin_trap();
    // The two lengths count differently: ToWide leaves the terminator out, so 0 is valid, while
    // ToUtf8 includes it, so 1 is the least.
    const char* utf8 = s.ToUtf8(wide, &len);
    if (!utf8 || len < 1 || utf8[len - 1] != 0) __builtin_trap();
    s.ToUtf8FromCodePage(cp, text.c_str(), &len);
    return 0;
}
