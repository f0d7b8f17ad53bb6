// References to channels, groups and headlines as a short XML text: what the
// channel tree and the headline list put on a drag and read from a drop, and
// what the automation interface accepts. The writer produces one fixed text
// form; the reader is lenient about white space, unknown elements and
// numbers.
#pragma once

#include "platform/base/cstring.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace pugi
{
class xml_node;
}

// One reference.
class CXmlDataObject
{
public:
    virtual ~CXmlDataObject() = default;
    virtual CString ToXml() const { return CString(); }
    // Reads the reference from a text that holds it as a top-level element.
    virtual void FromXml(const char* text) { (void)text; }
    // Reads the fields from the child elements of an element.
    virtual void FromMarkup(const pugi::xml_node& element) { (void)element; }
};

class CXmlChannelData : public CXmlDataObject
{
public:
    int32_t ChannelID = 0;
    bool IsGroup = false;

    CString ToXml() const override;
    void FromXml(const char* text) override;
    void FromMarkup(const pugi::xml_node& element) override;
};

class CXmlHeadlineData : public CXmlDataObject
{
public:
    int32_t ChannelID = 0;
    int32_t ItemID = 0;

    CString ToXml() const override;
    void FromXml(const char* text) override;
    void FromMarkup(const pugi::xml_node& element) override;
};

class CXmlDataList
{
public:
    CXmlDataList() = default;
    CXmlDataList(const CXmlDataList&) = delete;
    CXmlDataList& operator=(const CXmlDataList&) = delete;

    std::vector<std::unique_ptr<CXmlDataObject>> Items;
    CString Source;

    void SetSource(const char* name) { Source = name ? name : ""; }
    // Whether the source is the name, ignoring case.
    bool IsSource(const char* name) const;
    // `<data source="...">`, every reference's text, `</data>`.
    CString ToXml() const;
    // Appends the references of the first top-level "data" element and takes
    // its source; a text without one, or not well-formed, leaves the list
    // as it was.
    void FromXml(const char* text);
};

// An element's text read as a decimal number: leading blanks and one sign
// allowed, reading stops at the first character that is not a digit, no
// digits give 0; values beyond 32 bits are clamped.
int32_t XmlDataNumber(const char* text);
