/*
 * Runs registration scripts against a registry backed by a temporary directory and checks which
 * keys and values remain. The fixture makes the directory before each test, and unloads the
 * registry and deletes the directory afterwards. One sample script serves both fixture tests, each
 * of which first plants extra keys or values to see whether the flags remove or spare them. Text
 * expansion is tested without the fixture, since it touches no registry.
 */
#include "platform/com/registrar.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace
{

class RegistrarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/tt-registrar-XXXXXX";
        // mkdtemp writes the final name into its argument, so the template must be a writable
        // array.
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_dir = tmpl;
        ASSERT_EQ(RegUnloadAll(m_dir.c_str()), ERROR_SUCCESS);
    }
    void TearDown() override
    {
        RegUnloadAll(nullptr);
        fs::remove_all(m_dir);
    }
    // A failure comes back as a marker text, so a failed comparison shows whether the key or the
    // value was missing.
    static std::string Get(const char* key, const char* value)
    {
        CRegKey k;
        if (k.Open(HKEY_CLASSES_ROOT, key, KEY_READ) != ERROR_SUCCESS) return "<no key>";
        CString s;
        if (k.QueryStringValue(value, s) != ERROR_SUCCESS) return "<no value>";
        return s.GetString();
    }
    static bool HasKey(const char* key)
    {
        CRegKey k;
        return k.Open(HKEY_CLASSES_ROOT, key, KEY_READ) == ERROR_SUCCESS;
    }

    fs::path m_dir;
};

// "{1}" is a key name under CLSID but a value name under PlugIns, so one script covers deletion of
// a tree and of a single value.
std::vector<CRegScriptKey> Script()
{
    return {
        {"Sample.Thing", CRegScriptKey::None, {{"", "Thing Class"}}, {}},
        {"CLSID",
         CRegScriptKey::NoRemove,
         {},
         {{"{1}",
           CRegScriptKey::ForceRemove,
           {{"", "Thing"}},
           {{"InprocServer32", CRegScriptKey::None, {{"", "%MODULE%"}}, {}}}}}},
        {"Software",
         CRegScriptKey::NoRemove,
         {},
         {{"PlugIns", CRegScriptKey::NoRemove, {{"{1}", "Thing"}}, {}}}},
    };
}

TEST_F(RegistrarTest, RegisteringTwiceLeavesOneSetOfKeysWithTheModuleFilledIn)
{
    CRegKey stale;
    ASSERT_EQ(stale.Create(HKEY_CLASSES_ROOT, "CLSID\\{1}\\Stale"), ERROR_SUCCESS);
    stale.Close();
    CRegReplacements repl{{"MODULE", "/opt/lib/libthing.so"}};
    ASSERT_EQ(RegisterScript(HKEY_CLASSES_ROOT, Script(), repl), S_OK);
    ASSERT_EQ(RegisterScript(HKEY_CLASSES_ROOT, Script(), repl), S_OK);
    EXPECT_FALSE(HasKey("CLSID\\{1}\\Stale")); // ForceRemove made the key afresh
    EXPECT_EQ(Get("CLSID\\{1}\\InprocServer32", nullptr), "/opt/lib/libthing.so");
    EXPECT_EQ(Get("Sample.Thing", nullptr), "Thing Class");
    EXPECT_EQ(Get("Software\\PlugIns", "{1}"), "Thing");
    CRegKey k;
    ASSERT_EQ(k.Open(HKEY_CLASSES_ROOT, "CLSID\\{1}", KEY_READ), ERROR_SUCCESS);
    DWORD subkeys = 0, values = 0;
    ASSERT_EQ(RegQueryInfoKey(k, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values,
                              nullptr, nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    // Two runs still leave one sub-key, InprocServer32, and one value, the default.
    EXPECT_EQ(subkeys, 1u);
    EXPECT_EQ(values, 1u);
}

TEST_F(RegistrarTest, UnregisteringKeepsNoRemoveKeysAndTheirOtherValues)
{
    CRegKey other;
    ASSERT_EQ(other.Create(HKEY_CLASSES_ROOT, "Software\\PlugIns"), ERROR_SUCCESS);
    ASSERT_EQ(other.SetStringValue("{2}", "Other"), ERROR_SUCCESS);
    other.Close();
    // Without a table "%MODULE%" is stored as it stands, which does not matter here because
    // removal goes by names.
    ASSERT_EQ(RegisterScript(HKEY_CLASSES_ROOT, Script(), {}), S_OK);
    ASSERT_EQ(UnregisterScript(HKEY_CLASSES_ROOT, Script()), S_OK);
    EXPECT_FALSE(HasKey("Sample.Thing"));
    EXPECT_FALSE(HasKey("CLSID\\{1}"));
    EXPECT_TRUE(HasKey("CLSID"));
    EXPECT_EQ(Get("Software\\PlugIns", "{1}"), "<no value>");
    // The script does not name "{2}", and PlugIns is NoRemove, so this value survives.
    EXPECT_EQ(Get("Software\\PlugIns", "{2}"), "Other");
    // A second unregistration finds nothing to remove and still succeeds.
    EXPECT_EQ(UnregisterScript(HKEY_CLASSES_ROOT, Script()), S_OK);
}

TEST(RegistrarTextTest, ReplacementsFillKnownNamesOnly)
{
    CRegReplacements repl{{"MODULE", "/a/b.so"}, {"APPID", ""}};
    EXPECT_EQ(ExpandRegText("%MODULE%", repl), "/a/b.so");
    EXPECT_EQ(ExpandRegText("x%APPID%y", repl), "xy");
    // "%%" shrinks to one sign, the unknown name keeps both of its signs, and the last sign has no
    // partner and is copied.
    EXPECT_EQ(ExpandRegText("100%% %OTHER% %", repl), "100% %OTHER% %");
}

} // namespace
