// Feeds arbitrary bytes to the line break helpers of the string functions as
// a formatted text from a file or the clipboard would come: each must finish
// and leave a text the token reader can walk.
#include "editor/model/common/string_helpers.h"
#include "editor/text/rich_text.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
void Check(bool ok)
{
    if (!ok) __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 6000) return 0;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    bytes = bytes.c_str(); // texts end at their first NUL
    const char* text = bytes.c_str();

    CString copy(text);
    RtfToPlainKeepLines(copy);
    copy = text;
    HardToSoftLineBreaks(copy);
    SoftToHardLineBreaks(copy);
    Check(CountTextChars(copy) >= 0);
    return 0;
}
