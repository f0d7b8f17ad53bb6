/*
 * Checks sealing and opening against real key files in a fresh temporary folder for each test.
 * Setting the key folder, even to the same path, drops the cached key, and the tests use this to
 * send the next call back to the file. Damaged values, a different key and unusable key files must
 * all be refused.
 */
#include "platform/secure/protected_data.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>

namespace
{
class ProtectedDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string templ = (std::filesystem::temp_directory_path() / "secure-XXXXXX").string();
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        m_folder = templ;
        // Folder a does not exist yet; the first ProtectData makes it along with the key.
        SetProtectionKeyFolder((m_folder + "/a").c_str());
    }
    void TearDown() override
    {
        SetProtectionKeyFolder("");
        std::error_code ec;
        std::filesystem::remove_all(m_folder, ec);
    }
    std::string m_folder;
};

TEST_F(ProtectedDataTest, SealedDataOpensAgainAndHidesThePlainText)
{
    // The length 9 keeps the zero byte inside the text; without it the string would end after the
    // w.
    const std::string secret = std::string("p@ss w\0rd", 9) + "\xC3\xA9";
    std::string sealed, sealedAgain, plain;
    ASSERT_TRUE(ProtectData(secret, sealed));
    ASSERT_TRUE(ProtectData(secret, sealedAgain));
    EXPECT_EQ(sealed.find("p@ss"), std::string::npos);
    EXPECT_NE(sealed, sealedAgain); // a fresh nonce each time
    ASSERT_TRUE(UnprotectData(sealed, plain));
    EXPECT_EQ(plain, secret);
    ASSERT_TRUE(ProtectData("", sealed));
    ASSERT_TRUE(UnprotectData(sealed, plain));
    EXPECT_EQ(plain, "");
}

TEST_F(ProtectedDataTest, KeyFileIsMadeOnceAndReadableByItsUserOnly)
{
    std::string sealed;
    ASSERT_TRUE(ProtectData("x", sealed));
    std::string keyPath = m_folder + "/a/secret.key";
    struct stat st;
    ASSERT_EQ(stat(keyPath.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 32);
    EXPECT_EQ(GetProtectionKeyFolder(), m_folder + "/a/");

    // Another process start reads the same key back.
    SetProtectionKeyFolder((m_folder + "/a").c_str());
    std::string plain;
    ASSERT_TRUE(UnprotectData(sealed, plain));
    EXPECT_EQ(plain, "x");
}

TEST_F(ProtectedDataTest, ChangedForeignOrShortValuesAreRefused)
{
    std::string sealed, plain = "untouched";
    ASSERT_TRUE(ProtectData("secret", sealed));

    std::string changed = sealed;
    // The last byte is ciphertext: 24 + 16 + 6 makes 46 bytes, so index 45 changes and the tag no
    // longer fits.
    changed[changed.size() - 1] ^= 1;
    EXPECT_FALSE(UnprotectData(changed, plain));
    EXPECT_EQ(plain, "");
    EXPECT_FALSE(UnprotectData("short", plain));
    EXPECT_FALSE(UnprotectData("", plain));

    // No key file is there, so opening first makes a new key and then fails on the tag.
    SetProtectionKeyFolder((m_folder + "/b").c_str()); // another user's key
    EXPECT_FALSE(UnprotectData(sealed, plain));
    EXPECT_EQ(plain, "");
}

TEST_F(ProtectedDataTest, KeyFileOthersCanReadOrOfTheWrongSizeIsNotUsed)
{
    std::string sealed;
    ASSERT_TRUE(ProtectData("secret", sealed));
    std::string keyPath = m_folder + "/a/secret.key";

    // 0644 leaves the read bits 044 for group and others, which is enough for refusal.
    ASSERT_EQ(chmod(keyPath.c_str(), 0644), 0);
    SetProtectionKeyFolder((m_folder + "/a").c_str()); // forget the key read before
    std::string plain;
    EXPECT_FALSE(UnprotectData(sealed, plain));
    EXPECT_FALSE(ProtectData("new", sealed)); // nor replaced behind the user's back
    ASSERT_EQ(chmod(keyPath.c_str(), 0600), 0);

    // The mode is right again, so only the length, now 33 bytes, can cause the refusal.
    std::ofstream(keyPath, std::ios::app) << "x";
    SetProtectionKeyFolder((m_folder + "/a").c_str());
    EXPECT_FALSE(ProtectData("new", sealed));
}

TEST_F(ProtectedDataTest, UnusableKeyFolderProducesNothing)
{
    // A plain file stands where a folder is needed, so the key folder cannot be created.
    std::ofstream(m_folder + "/file") << "x";
    SetProtectionKeyFolder((m_folder + "/file/keys").c_str());
    std::string sealed = "left";
    EXPECT_FALSE(ProtectData("secret", sealed));
    EXPECT_EQ(sealed, "");
}
} // namespace
