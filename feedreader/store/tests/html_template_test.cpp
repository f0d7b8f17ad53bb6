/*
 * Checks how a template text is filled, by putting values in place of marks or taking out whole
 * blocks, and how a text file is read into a string.
 */
#include "feedreader/store/html_template.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

TEST(HtmlTemplate, PlaceholdersAndBlocks)
{
    struct Case
    {
        const char* text;
        const char* value;
        const char* out;
    } cases[] = {
        {"a[x]b[x]c", "1", "a1b1c"},
        {"a<x>inner</x>b", "", "ab"},
        {"a<x>inner</x>b", nullptr, "ab"},
        {"a[x]b", "", "a[x]b"},               // no block of x: nothing changes
        {"a</x>b<x>c", "", "a</x>b<x>c"},     // closing tag only before the opening one
        {"<x>1</x><x>2</x>", "", "<x>2</x>"}, // the first block only
        {"<X>kept</X>", "", "<X>kept</X>"},   // names are case-sensitive
        {"\xC3\xA9<x>\xC3\xA8</x>\xC3\xA0", "", "\xC3\xA9\xC3\xA0"},
    };
    for (const Case& c : cases)
    {
        CString text(c.text);
        // A value replaces each [x]; a null or empty one instead removes the first block of x,
        // tags included.
        FillPlaceholder(text, "x", c.value);
        EXPECT_EQ(CString(c.out), text) << c.text;
    }
}

TEST(HtmlTemplate, ReadTextFileTurnsCrlfIntoLfAndStopsABlockAtAZeroByte)
{
    auto path =
        std::filesystem::temp_directory_path() / ("tmpl_" + std::to_string(getpid()) + ".htm");
    {
        std::string content = "line1\r\nline2\rx\r\n";
        // The length of 5 is needed, since the literal alone would end at its zero byte and "cd"
        // would never reach the file.
        content += std::string("ab\0cd", 5);
        FILE* f = fopen(path.c_str(), "wb");
        ASSERT_NE(nullptr, f);
        fwrite(content.data(), 1, content.size(), f);
        fclose(f);
    }
    CString text = "old";
    ASSERT_TRUE(ReadTextFile(path.c_str(), text));
    // Only the pair CR LF becomes LF; the single CR before "x" stays.
    EXPECT_EQ(CString("line1\nline2\rx\nab"), text);
    std::filesystem::remove(path);

    CString kept = "";
    EXPECT_FALSE(ReadTextFile(path.c_str(), kept));
    EXPECT_TRUE(kept.IsEmpty());
    // A failed read must leave the caller's text untouched.
    CString other = "as it was";
    EXPECT_FALSE(ReadTextFile(path.c_str(), other));
    EXPECT_EQ(CString("as it was"), other);
}
