/*
 * Turns references to channels and headlines into small XML texts and reads them back. Writing
 * joins strings, with FieldLine giving the numeric fields; reading parses with pugixml. An
 * object's FromXml looks for its own top-level element and passes it to FromMarkup, which the
 * list's FromXml also calls for the elements it finds, so both routes share one field reader.
 * Fields are assigned only when their element is present, so reading into a used object keeps the
 * other values.
 */
#include "feedreader/plugin/xml_data_list.h"

#include <cctype>
#include <cstdint>
#include <pugixml.hpp>
#include <string_view>
#include <strings.h>

// Reads by hand instead of through a library call, so the limits hold for input of any length.
// "-12abc" gives -12, and "+-5" gives 0 because only one sign is consumed.
int32_t XmlDataNumber(const char* text)
{
    if (!text) return 0;
    const unsigned char* at = reinterpret_cast<const unsigned char*>(text);
    while (*at == ' ' || *at == '\t' || *at == '\r' || *at == '\n' || *at == '\v' || *at == '\f')
        ++at;
    bool negative = false;
    if (*at == '+' || *at == '-') negative = *at++ == '-';
    int64_t value = 0;
    for (; *at >= '0' && *at <= '9'; ++at)
    {
        value = value * 10 + (*at - '0');
        // Clamping after each digit keeps the 64-bit value from overflowing on long input. The cap
        // is 2147483648, one above INT32_MAX, so that -2147483648 can still be reached;
        // "99999999999" ends here at the cap and becomes 2147483647 below.
        if (value > INT64_C(0x80000000)) value = INT64_C(0x80000000);
    }
    if (negative) value = -value;
    if (value > INT32_MAX) value = INT32_MAX;
    return (int32_t)value;
}

namespace
{

CString FieldLine(const char* name, long value)
{
    CString line;
    line.Format("<%s>%ld</%s>\r\n", name, value, name);
    return line;
}

// Loads a text as a document; the text is taken as it is, entities resolved.
bool LoadText(pugi::xml_document& doc, const char* text)
{
    if (!text) return false;
    return (bool)doc.load_string(text, pugi::parse_default);
}

// Calls fill at most once, and leaves the caller's object untouched when the element is missing.
// The document dies on return, so fill must not keep the node.
template <class Fill> void ReadFirstElement(const char* text, const char* name, Fill fill)
{
    pugi::xml_document doc;
    // A text that is not well-formed XML is not read at all.
    if (!LoadText(doc, text)) return;
    if (pugi::xml_node element = doc.child(name)) fill(element);
}

} // namespace

CString CXmlChannelData::ToXml() const
{
    return "<channel>\r\n" + FieldLine("ChannelID", ChannelID) +
           FieldLine("IsGroup", IsGroup ? 1 : 0) + "</channel>\r\n";
}

void CXmlChannelData::FromXml(const char* text)
{
    ReadFirstElement(text, "channel", [this](const pugi::xml_node& e) { FromMarkup(e); });
}

// An element met twice leaves its last value, and one without text reads as 0. IsGroup takes any
// nonzero number as true, while the word "true" has no digits and reads as false.
void CXmlChannelData::FromMarkup(const pugi::xml_node& element)
{
    for (pugi::xml_node child : element.children())
    {
        if (child.type() != pugi::node_element) continue;
        if (std::string_view(child.name()) == "ChannelID")
            ChannelID = XmlDataNumber(child.child_value());
        else if (std::string_view(child.name()) == "IsGroup")
            IsGroup = XmlDataNumber(child.child_value()) != 0;
    }
}

CString CXmlHeadlineData::ToXml() const
{
    return "<headline>\r\n" + FieldLine("ChannelID", ChannelID) + FieldLine("ItemID", ItemID) +
           "</headline>\r\n";
}

void CXmlHeadlineData::FromXml(const char* text)
{
    ReadFirstElement(text, "headline", [this](const pugi::xml_node& e) { FromMarkup(e); });
}

void CXmlHeadlineData::FromMarkup(const pugi::xml_node& element)
{
    for (pugi::xml_node child : element.children())
    {
        if (child.type() != pugi::node_element) continue;
        if (std::string_view(child.name()) == "ChannelID")
            ChannelID = XmlDataNumber(child.child_value());
        else if (std::string_view(child.name()) == "ItemID")
            ItemID = XmlDataNumber(child.child_value());
    }
}

bool CXmlDataList::IsSource(const char* name) const
{
    return name && strcasecmp(Source, name) == 0;
}

CString CXmlDataList::ToXml() const
{
    CString text;
    text.Format("<data source=\"%s\">", (const char*)Source);
    for (const auto& item : Items)
        text += item->ToXml();
    text += "</data>";
    return text;
}

void CXmlDataList::FromXml(const char* text)
{
    pugi::xml_document doc;
    if (!LoadText(doc, text)) return;
    pugi::xml_node data = doc.child("data");
    if (!data) return;
    // A missing attribute yields an empty text, so the old source is replaced even then.
    Source = data.attribute("source").value();
    for (pugi::xml_node child : data.children())
    {
        if (child.type() != pugi::node_element) continue;
        std::unique_ptr<CXmlDataObject> object;
        if (std::string_view(child.name()) == "channel")
            object = std::make_unique<CXmlChannelData>();
        else if (std::string_view(child.name()) == "headline")
            object = std::make_unique<CXmlHeadlineData>();
        else
            continue;
        // The virtual call fills the fields of whichever type was created above. Items is not
        // cleared first, so reading two texts gathers the references of both.
        object->FromMarkup(child);
        Items.push_back(std::move(object));
    }
}
