/*
 * Runs the symbol and style rename functions over a table of names, checking both the result they
 * report and the string they leave behind.
 */
#include "editor/files/reader/old_names.h"

#include <gtest/gtest.h>

TEST(OldNames, SwimLanesBecomePartitions)
{
    // The accepted rows use counts from 2 to 8; 1 and 9 are refused. A ":12" suffix survives,
    // while ":0" is dropped.
    struct Case
    {
        BOOL (*rename)(CString&);
        const char* name;
        const char* renamed; // nullptr: unchanged
    } cases[] = {
        {RenameOldSymbolName, "[swim lanes 2]", "[partition 1x2]"},
        {RenameOldSymbolName, "[swim lanes 8]:12", "[partition 1x8]:12"},
        {RenameOldSymbolName, "[swim lanes 5]:0", "[partition 1x5]"},
        {RenameOldSymbolName, "[swim lanes 9]", nullptr},
        {RenameOldSymbolName, "[Swim Lanes 3]", nullptr},
        {RenameOldSymbolName, "[swim lanes 3]:x", nullptr},
        {RenameOldSymbolName, "[swim lanes 3]x", nullptr},
        {RenameOldStyleName, "Swim Lanes (2)", "Partition 1x2"},
        {RenameOldStyleName, "Swim Lanes (8)", "Partition 1x8"},
        {RenameOldStyleName, "Swim Lanes (1)", nullptr},
        {RenameOldStyleName, "swim lanes (4)", nullptr},
        {RenameOldStyleName, "Swim Lanes (4):2", nullptr},
    };
    for (const Case& c : cases)
    {
        CString name = c.name;
        EXPECT_EQ(c.rename(name), c.renamed ? TRUE : FALSE) << c.name;
        // A refused name must also come back untouched, so a nullptr row is compared with its own
        // input.
        EXPECT_EQ(name, c.renamed ? c.renamed : c.name);
    }
}
