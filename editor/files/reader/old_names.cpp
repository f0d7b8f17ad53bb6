/*
 * Both functions build each old name for 2 to 8 lanes and compare it whole, changing the string
 * just when one matches. Symbol names first lose a numeric suffix, which is put back afterwards:
 * "[swim lanes 3]:12" becomes "[partition 1x3]:12".
 */
#include "editor/files/reader/old_names.h"

#include <cstdio>
#include <cstdlib>

BOOL RenameOldSymbolName(CString& name)
{
    // Split off a number suffix: the digits after the last ':'.
    CString base = name;
    int number = 0;
    int colon = name.ReverseFind(':');
    if (colon >= 0 && colon + 1 < name.GetLength())
    {
        bool digits = true;
        for (int i = colon + 1; i < name.GetLength() && digits; ++i)
            digits = name[i] >= '0' && name[i] <= '9';
        // Nine digits at most keep the number within an int for atoi. A longer suffix stays in the
        // base, which then matches no old name.
        if (digits && name.GetLength() - colon - 1 <= 9)
        {
            number = std::atoi(name.GetString() + colon + 1);
            base = name.Left(colon);
        }
    }
    for (int n = 2; n <= 8; ++n)
    {
        char old[32];
        std::snprintf(old, sizeof old, "[swim lanes %d]", n);
        if (base == old)
        {
            CString renamed;
            renamed.Format("[partition 1x%d]", n);
            if (number != 0) renamed.AppendFormat(":%d", number);
            name = renamed;
            return TRUE;
        }
    }
    return FALSE;
}

BOOL RenameOldStyleName(CString& name)
{
    for (int n = 2; n <= 8; ++n)
    {
        char old[32];
        std::snprintf(old, sizeof old, "Swim Lanes (%d)", n);
        if (name == old)
        {
            name.Format("Partition 1x%d", n);
            return TRUE;
        }
    }
    return FALSE;
}
