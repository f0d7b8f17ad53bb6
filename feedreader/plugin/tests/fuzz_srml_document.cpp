// Feeds arbitrary bytes to the language document as a file, then looks up
// defines, texts and escapes: nothing may crash, hang or read out of bounds.
#include "feedreader/plugin/srml_document.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static std::string path = "/tmp/fuzz_srml_" + std::to_string(getpid()) + ".srml";
    if (FILE* f = fopen(path.c_str(), "wb"))
    {
        fwrite(data, 1, size, f);
        fclose(f);
    }
    CSRMLDocument doc;
    doc.LoadFile(path.c_str());
    unlink(path.c_str());
    for (int id : {0, 7, 102, 4001, -5})
    {
        CString name = doc.GetDefineName(id);
        doc.GetDefine(name);
        CString text;
        doc.GetString(text, (UINT)id);
    }
    CString raw(std::string(reinterpret_cast<const char*>(data), size).c_str());
    UnescapeText(raw);
    return 0;
}
