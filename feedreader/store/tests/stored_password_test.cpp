/*
 * Checks the sealing of passwords kept in the database: ProtectPassword's result is fed to
 * UnprotectPassword and must give the password back, an unsealed value must pass through as it is,
 * and a damaged one must fail. The fixture gives each test its own key folder.
 */
#include "feedreader/store/stored_password.h"
#include "store_test_util.h"

#include <gtest/gtest.h>

namespace
{
using StoredPasswordTest = storetest::TempFolderTest;

TEST_F(StoredPasswordTest, PasswordsAreStoredSealedAndReadBack)
{
    CString stored, password;
    ASSERT_TRUE(ProtectPassword("it's s3cret", stored));
    EXPECT_TRUE(IsProtectedPassword(stored));
    EXPECT_EQ(stored.Find("s3cret"), -1);
    ASSERT_TRUE(UnprotectPassword(stored, password));
    EXPECT_EQ(password, "it's s3cret");

    ASSERT_TRUE(ProtectPassword("", stored));
    EXPECT_EQ(stored, "");
    ASSERT_TRUE(UnprotectPassword(nullptr, password));
    EXPECT_EQ(password, "");
}

TEST_F(StoredPasswordTest, PlainValuesOfOlderDatabasesReadUnchanged)
{
    CString password;
    ASSERT_TRUE(UnprotectPassword("hunter2", password));
    EXPECT_EQ(password, "hunter2");
    EXPECT_FALSE(IsProtectedPassword("hunter2"));
}

TEST_F(StoredPasswordTest, SealedValueThatDoesNotOpenGivesNoPassword)
{
    // The "x" shows that a failed call empties the output instead of leaving it alone.
    CString stored, password = "x";
    ASSERT_TRUE(ProtectPassword("secret", stored));
    CString changed = stored;
    // Swaps one character for a different one, keeping length and prefix.
    changed.SetAt(changed.GetLength() - 3, changed[changed.GetLength() - 3] == 'A' ? 'B' : 'A');
    EXPECT_FALSE(UnprotectPassword(changed, password));
    EXPECT_EQ(password, "");
    EXPECT_FALSE(UnprotectPassword("protected:1:not base64!", password));
    EXPECT_EQ(password, ""); // never the sealed text itself
}
} // namespace
