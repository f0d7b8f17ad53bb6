// Feeds arbitrary bytes to the reader of dropped reference lists, then writes
// the list back and reads it again: nothing may crash, hang or read out of
// bounds, and what was written reads back to as many references.
#include "feedreader/plugin/xml_data_list.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    CXmlDataList list;
    list.FromXml(text.c_str());
    list.IsSource("headline");
    // The source is written without escaping; only lists of our own sources
    // are written back.
    if (!list.IsSource("headline") && !list.IsSource("channel")) return 0;
    CXmlDataList again;
    again.FromXml(list.ToXml());
    if (again.Items.size() != list.Items.size()) abort();
    return 0;
}
