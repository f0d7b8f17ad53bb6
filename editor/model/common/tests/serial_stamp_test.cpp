/*
 * Checks that a copied stamp falls behind its source once the source is renewed, and that a stamp
 * constructed afterwards is newer still.
 */
#include "editor/model/common/serial_stamp.h"

#include <gtest/gtest.h>

namespace
{
TEST(SerialStamp, NewerStampsAreLarger)
{
    CSerialStamp owner, copy;
    copy.Assign(owner);
    EXPECT_FALSE(copy.IsOlderThan(owner));
    const int before = owner.GetValue();
    EXPECT_GT(owner.Renew(), before);
    EXPECT_TRUE(copy.IsOlderThan(owner));
    copy.Assign(owner);
    EXPECT_FALSE(copy.IsOlderThan(owner));
    CSerialStamp later;
    EXPECT_TRUE(owner.IsOlderThan(later));
}
} // namespace
