// Feeds arbitrary patterns and texts to the regular-expression engine and the
// text SQL functions: none of them may crash, hang or read out of bounds.
#include "feedreader/store/regex_engine.h"
#include "feedreader/store/sql_functions.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string input(reinterpret_cast<const char*>(data), size);
    size_t split = input.find('\n');
    std::string pattern = input.substr(0, split);
    std::string text = split == std::string::npos ? std::string() : input.substr(split + 1);
    pattern = pattern.c_str(); // both are zero-terminated byte strings
    text = text.c_str();

    CRegexEngine engine;
    if (engine.Compile(pattern.c_str()))
    {
        int found = engine.Find(text.c_str());
        if (found < -1 || found > (int)text.size()) __builtin_trap();
    }
    int n = size ? (int)data[0] - 64 : 0;
    SqlHtml2Text(text.c_str(), n);
    SqlSubstr(text.c_str(), n, size > 1 ? (int)data[1] - 128 : 0);
    return 0;
}
