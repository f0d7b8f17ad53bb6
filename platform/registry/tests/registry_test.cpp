/*
 * Runs the registry against real hive files in a fresh temporary folder per test. A typical test
 * writes through a handle, closes it, drops the in-memory state with RegUnloadAll and reads the
 * file back as a new process would. That call ends open handles too, so keys are opened again
 * after it. Tests about several processes fork children that report through their exit status,
 * because a failed expectation inside a child would not reach the parent's test run.
 */
#include "platform/registry/registry.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{

// A file that cannot be opened reads as an empty string. Binary mode keeps the bytes unchanged for
// the exact comparisons of damaged hives.
std::string ReadBytes(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Replaces the whole file. The stream closes as the function returns, so the registry's next read
// finds the complete bytes.
void WriteBytes(const fs::path& p, const std::string& s)
{
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << s;
}

class RegistryTest : public ::testing::Test
{
protected:
    // Gives the registry an empty folder, so a test sees neither the user's hives nor another
    // test's leftovers. A failed ASSERT here makes the framework skip the test body.
    void SetUp() override
    {
        char tmpl[] = "/tmp/tt-registry-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_dir = tmpl;
        ASSERT_EQ(RegUnloadAll(m_dir.c_str()), ERROR_SUCCESS);
    }
    void TearDown() override
    {
        // Unloading comes before the removal: it writes what is still changed while the folder
        // exists, so no pending change is left to be written into a deleted folder at exit.
        RegUnloadAll(m_dir.c_str());
        fs::remove_all(m_dir);
    }
    // Drops every in-memory trace of the registry, as a new process would start.
    void Restart() { ASSERT_EQ(RegUnloadAll(m_dir.c_str()), ERROR_SUCCESS); }
    fs::path UserHive() const { return m_dir / "current_user.hive"; }

    // Counts the terminating zero in the stored size: "hello" is stored as 6 bytes.
    static LONG SetString(HKEY k, const char* name, const char* text)
    {
        return RegSetValueEx(k, name, 0, REG_SZ, (const BYTE*)text, (DWORD)strlen(text) + 1);
    }
    // Turns a failed query and a type other than REG_SZ into the same "<missing>", so a test that
    // needs the exact status must query directly. Data longer than 512 bytes also gives
    // "<missing>".
    static std::string GetString(HKEY k, const char* name)
    {
        char buf[512] = {};
        DWORD size = sizeof buf, type = 0;
        if (RegQueryValueEx(k, name, nullptr, &type, (LPBYTE)buf, &size) != ERROR_SUCCESS ||
            type != REG_SZ)
            return "<missing>";
        return std::string(buf);
    }

    fs::path m_dir;
};

// Values are read back after a restart under names in other case. The volatile key is the
// counterexample: it exists when the hive is written and must not survive.
TEST_F(RegistryTest, ValuesOfEveryTypeSurviveARestart)
{
    HKEY k = nullptr;
    DWORD disp = 0;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Morvanta Software\\Topolux\\Options", 0,
                             nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &k, &disp),
              ERROR_SUCCESS);
    EXPECT_EQ(disp, (DWORD)REG_CREATED_NEW_KEY);
    // The percent sign, blank, equals sign and newline also have a part in the hive file's own
    // syntax, so they must be escaped on writing to come back unchanged.
    const std::string awkward = "caf\xC3\xA9 100% = ok\nnext\tline";
    const BYTE blob[] = {0, 1, 2, '%', ' ', '=', 0x7F, 0xFF, '\n', 0};
    DWORD dw = 0xDEADBEEF;
    ASSERT_EQ(SetString(k, "Recent Path", "C:\\Diagrams\\a b.zrd"), ERROR_SUCCESS);
    ASSERT_EQ(SetString(k, "", "default value"), ERROR_SUCCESS);
    // The name holds a literal %41. Were it written unescaped, reading would turn it into the
    // letter A and the lookup below would fail.
    ASSERT_EQ(SetString(k, "name with spaces %41", awkward.c_str()), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueEx(k, "Grid", 0, REG_DWORD, (const BYTE*)&dw, sizeof dw), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueEx(k, "Blob", 0, REG_BINARY, blob, sizeof blob), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueEx(k, "Empty", 0, REG_BINARY, nullptr, 0), ERROR_SUCCESS);
    HKEY empty = nullptr;
    ASSERT_EQ(
        RegCreateKeyEx(k, "Empty Key", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &empty, nullptr),
        ERROR_SUCCESS);
    RegCloseKey(empty);
    HKEY vol = nullptr;
    ASSERT_EQ(RegCreateKeyEx(k, "Session", 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr,
                             &vol, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(SetString(vol, "Temp", "gone after restart"), ERROR_SUCCESS);
    RegCloseKey(vol);
    ASSERT_EQ(RegCloseKey(k), ERROR_SUCCESS);

    Restart();

    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "software\\MORVANTA SOFTWARE\\Topolux\\Options", 0,
                           KEY_READ, &k),
              ERROR_SUCCESS);
    EXPECT_EQ(GetString(k, "Recent Path"), "C:\\Diagrams\\a b.zrd");
    EXPECT_EQ(GetString(k, nullptr), "default value");
    EXPECT_EQ(GetString(k, "NAME WITH SPACES %41"), awkward);
    DWORD type = 0, got = 0, size = sizeof got;
    ASSERT_EQ(RegQueryValueEx(k, "grid", nullptr, &type, (LPBYTE)&got, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, (DWORD)REG_DWORD);
    EXPECT_EQ(got, dw);
    BYTE back[32] = {};
    size = sizeof back;
    ASSERT_EQ(RegQueryValueEx(k, "Blob", nullptr, &type, back, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, (DWORD)REG_BINARY);
    ASSERT_EQ(size, sizeof blob);
    EXPECT_EQ(memcmp(back, blob, sizeof blob), 0);
    size = 99;
    EXPECT_EQ(RegQueryValueEx(k, "Empty", nullptr, &type, back, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 0u);
    HKEY sub = nullptr;
    EXPECT_EQ(RegOpenKeyEx(k, "Empty Key", 0, KEY_READ, &sub), ERROR_SUCCESS);
    RegCloseKey(sub);
    EXPECT_EQ(RegOpenKeyEx(k, "Session", 0, KEY_READ, &sub), ERROR_FILE_NOT_FOUND);
    RegCloseKey(k);
}

// A real second process: once it closes its key, and once it exits normally
// with the key still open; either way the parent must read what it wrote.
TEST_F(RegistryTest, AnotherProcessSeesWhatAProcessWrote)
{
    for (bool closeKey : {true, false})
    {
        SCOPED_TRACE(closeKey ? "closed key, immediate exit" : "open key, normal exit");
        std::string value = closeKey ? "written on close" : "written at exit";
        // Done before the fork, so the child starts without loaded hives or handles and with the
        // folder already set.
        Restart();
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0)
        {
            HKEY k = nullptr;
            if (RegCreateKeyEx(HKEY_LOCAL_MACHINE, "Software\\BackupOptions\\", 0, nullptr, 0,
                               KEY_ALL_ACCESS, nullptr, &k, nullptr) != ERROR_SUCCESS ||
                SetString(k, "WriteTest", value.c_str()) != ERROR_SUCCESS)
                _exit(3);
            // _exit skips the exit handlers, so the value can reach the disk by RegCloseKey alone.
            // Status 3 means that creating or setting failed, 4 that the close did.
            if (closeKey) _exit(RegCloseKey(k) == ERROR_SUCCESS ? 0 : 4);
            // exit runs the handlers, and the value is still unwritten here because it was set
            // through a key handle that stays open.
            exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 0);
        Restart();
        HKEY k = nullptr;
        ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\BackupOptions", 0, KEY_READ, &k),
                  ERROR_SUCCESS);
        EXPECT_EQ(GetString(k, "WriteTest"), value);
        RegCloseKey(k);
    }
}

// Two editor windows, or the reader's host beside the editor, write the same
// hive: each write keeps what the other process wrote meanwhile.
TEST_F(RegistryTest, TwoProcessesWritingTheSameHiveKeepEachOthersKeys)
{
    // Each child closes two changed keys per round, so it writes the hive at least 240 times while
    // the other does the same.
    constexpr int kWrites = 120;
    pid_t children[2];
    for (int p = 0; p < 2; ++p)
    {
        children[p] = fork();
        ASSERT_GE(children[p], 0);
        if (children[p] != 0) continue;
        // Two kinds of clash are covered: keys that belong to one writer, such as
        // Software\Writer0\Key7, and one key to which both add values, where a writer that
        // replaced the whole key would lose the other's.
        const std::string own = "Software\\Writer" + std::to_string(p) + "\\Key";
        const std::string prefix = p ? "b" : "a";
        for (int i = 0; i < kWrites; ++i)
        {
            HKEY k = nullptr, shared = nullptr;
            const std::string n = std::to_string(i);
            if (RegCreateKeyEx(HKEY_CURRENT_USER, (own + n).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                               nullptr, &k, nullptr) != ERROR_SUCCESS ||
                SetString(k, "v", n.c_str()) != ERROR_SUCCESS || RegCloseKey(k) != ERROR_SUCCESS ||
                RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Shared", 0, nullptr, 0, KEY_ALL_ACCESS,
                               nullptr, &shared, nullptr) != ERROR_SUCCESS ||
                SetString(shared, (prefix + n).c_str(), n.c_str()) != ERROR_SUCCESS ||
                RegCloseKey(shared) != ERROR_SUCCESS)
                _exit(3);
        }
        _exit(0);
    }
    for (pid_t pid : children)
    {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    Restart();
    // Losses are added up over 480 checks, two writers with 120 own keys and 120 shared values
    // each, so a failure shows how much went missing.
    int missing = 0;
    HKEY shared = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Shared", 0, KEY_READ, &shared),
              ERROR_SUCCESS);
    for (int p = 0; p < 2; ++p)
        for (int i = 0; i < kWrites; ++i)
        {
            const std::string n = std::to_string(i);
            const std::string path = "Software\\Writer" + std::to_string(p) + "\\Key" + n;
            HKEY k = nullptr;
            if (RegOpenKeyEx(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS)
                ++missing;
            else
            {
                missing += GetString(k, "v") != n;
                RegCloseKey(k);
            }
            missing += GetString(shared, ((p ? "b" : "a") + n).c_str()) != n;
        }
    RegCloseKey(shared);
    EXPECT_EQ(missing, 0);
}

// A stale copy in memory must not overwrite the file: the parent loads the hive, a child deletes
// and adds entries, then the parent changes one value. The result has to hold the changes of both.
TEST_F(RegistryTest, AWriteKeepsTheDeletionsAndKeysOfAnotherProcess)
{
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Topolux\\Settings", 0, nullptr, 0,
                             KEY_ALL_ACCESS, nullptr, &k, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(SetString(k, "Gone", "old"), ERROR_SUCCESS);
    ASSERT_EQ(SetString(k, "Kept", "old"), ERROR_SUCCESS);
    HKEY dropped = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Topolux\\Dropped", 0, nullptr, 0,
                             KEY_ALL_ACCESS, nullptr, &dropped, nullptr),
              ERROR_SUCCESS);
    // Closing this handle writes the whole hive, Gone and Kept included, although k is still open.
    // The child depends on that, as it deletes Gone after reading the file.
    RegCloseKey(dropped);
    // This process has read the hive; another one changes it meanwhile.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0)
    {
        // The fork copied the parent's loaded hive; dropping it makes the child read the file like
        // an unrelated process.
        RegUnloadAll(m_dir.c_str());
        HKEY other = nullptr, added = nullptr;
        if (RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Topolux\\Settings", 0, KEY_ALL_ACCESS,
                         &other) != ERROR_SUCCESS ||
            RegDeleteValue(other, "Gone") != ERROR_SUCCESS ||
            RegDeleteKey(HKEY_CURRENT_USER, "Software\\Topolux\\Dropped") != ERROR_SUCCESS ||
            RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Tidewell", 0, nullptr, 0, KEY_ALL_ACCESS,
                           nullptr, &added, nullptr) != ERROR_SUCCESS ||
            SetString(added, "Host", "yes") != ERROR_SUCCESS ||
            RegCloseKey(added) != ERROR_SUCCESS || RegCloseKey(other) != ERROR_SUCCESS)
            _exit(3);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    // The parent's memory still has Gone and Dropped from before the fork. Its write may carry
    // over the new Kept and nothing else, or the deleted entries would return.
    ASSERT_EQ(SetString(k, "Kept", "new"), ERROR_SUCCESS);
    ASSERT_EQ(RegCloseKey(k), ERROR_SUCCESS);

    Restart();
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Topolux\\Settings", 0, KEY_READ, &k),
              ERROR_SUCCESS);
    EXPECT_EQ(GetString(k, "Kept"), "new");
    EXPECT_EQ(GetString(k, "Gone"), "<missing>");
    RegCloseKey(k);
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Topolux\\Dropped", 0, KEY_READ, &k),
              ERROR_FILE_NOT_FOUND);
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Tidewell", 0, KEY_READ, &k),
              ERROR_SUCCESS);
    EXPECT_EQ(GetString(k, "Host"), "yes");
    RegCloseKey(k);
}

TEST_F(RegistryTest, TemporaryFilesOfDeadWritersAreRemovedWhenTheHiveIsOpened)
{
    // A writer killed between writing its temporary file and the rename
    // leaves "<hive>.tmp-<its pid>" behind; a running writer's file stays.
    pid_t dead = fork();
    ASSERT_GE(dead, 0);
    if (dead == 0) _exit(0);
    // Reaping the child removes it from the process table; left as a zombie, it would still count
    // as an existing process.
    ASSERT_EQ(waitpid(dead, nullptr, 0), dead);
    pid_t alive = fork();
    ASSERT_GE(alive, 0);
    if (alive == 0)
    {
        pause();
        _exit(0);
    }
    fs::path deadTemp = m_dir / ("current_user.hive.tmp-" + std::to_string(dead));
    fs::path aliveTemp = m_dir / ("current_user.hive.tmp-" + std::to_string(alive));
    fs::path otherHive = m_dir / ("local_machine.hive.tmp-" + std::to_string(dead));
    WriteBytes(deadTemp, "TTHIVE 1\nK =Soft");
    WriteBytes(aliveTemp, "TTHIVE 1\n");
    WriteBytes(otherHive, "TTHIVE 1\n");
    Restart();
    HKEY k = nullptr;
    // Touching HKEY_CURRENT_USER reads the user hive alone, hence the dead writer's local_machine
    // file is expected to remain.
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Stale", 0, nullptr, 0, KEY_ALL_ACCESS,
                             nullptr, &k, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(k);
    EXPECT_FALSE(fs::exists(deadTemp));
    EXPECT_TRUE(fs::exists(aliveTemp));
    EXPECT_TRUE(fs::exists(otherHive)) << "another hive's files wait for that hive";
    kill(alive, SIGKILL);
    waitpid(alive, nullptr, 0);
}

// For "hello" the needed size is 6, five letters and the zero, whether asked for with a null
// buffer or reported after one of 3 bytes.
TEST_F(RegistryTest, QueryFollowsTheBufferRules)
{
    HKEY k = nullptr;
    ASSERT_EQ(
        RegCreateKeyEx(HKEY_CURRENT_USER, "Q", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
        ERROR_SUCCESS);
    ASSERT_EQ(SetString(k, "Text", "hello"), ERROR_SUCCESS);

    DWORD type = 0, size = 0;
    EXPECT_EQ(RegQueryValueEx(k, "Text", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 6u);
    EXPECT_EQ(type, (DWORD)REG_SZ);

    char small[3] = {'x', 'x', 'x'};
    size = sizeof small;
    EXPECT_EQ(RegQueryValueEx(k, "Text", nullptr, nullptr, (LPBYTE)small, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 6u);

    EXPECT_EQ(RegQueryValueEx(k, "Text", nullptr, nullptr, (LPBYTE)small, nullptr),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegQueryValueEx(k, "Nope", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteValue(k, "Nope"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteValue(k, "TEXT"), ERROR_SUCCESS);
    EXPECT_EQ(RegQueryValueEx(k, "Text", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);

    // A key opened for reading refuses changes; a closed handle is refused.
    HKEY ro = nullptr;
    // A second handle on the same key with fewer rights. KEY_READ is 0x20019, which has neither
    // the KEY_SET_VALUE bit 0x0002 nor the KEY_CREATE_SUB_KEY bit 0x0004, so both kinds of change
    // are refused. Rights belong to the handle, not to the key.
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Q", 0, KEY_READ, &ro), ERROR_SUCCESS);
    EXPECT_EQ(SetString(ro, "X", "y"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegCreateKeyEx(ro, "Child", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
              ERROR_ACCESS_DENIED);
    RegCloseKey(ro);
    EXPECT_EQ(RegQueryValueEx(ro, "Text", nullptr, &type, nullptr, &size), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCloseKey(ro), ERROR_INVALID_HANDLE);
}

TEST_F(RegistryTest, KeyPaths)
{
    // The paths are opened once A\B\C exists. Null and empty paths reopen the root, and an empty
    // component at the start or in the middle makes the path bad.
    struct Case
    {
        const char* path;
        LONG expected;
    } cases[] = {
        {"A\\B\\C", ERROR_SUCCESS},
        {"a\\b\\c\\", ERROR_SUCCESS},
        {"", ERROR_SUCCESS},
        {nullptr, ERROR_SUCCESS},
        {"A\\\\B", ERROR_BAD_PATHNAME},
        {"\\A", ERROR_BAD_PATHNAME},
        {"A\\Missing", ERROR_FILE_NOT_FOUND},
    };
    HKEY k = nullptr;
    DWORD disp = 0;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CLASSES_ROOT, "A\\B\\C", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                             &k, &disp),
              ERROR_SUCCESS);
    RegCloseKey(k);
    ASSERT_EQ(RegCreateKeyEx(HKEY_CLASSES_ROOT, "A\\b", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k,
                             &disp),
              ERROR_SUCCESS);
    EXPECT_EQ(disp, (DWORD)REG_OPENED_EXISTING_KEY);
    RegCloseKey(k);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path ? c.path : "(null)");
        EXPECT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, c.path, 0, KEY_READ, &k), c.expected);
        // After a successful pass k still holds the value of a closed handle, so the null check on
        // the first failing path proves that a failed open clears its result.
        if (c.expected == ERROR_SUCCESS)
            RegCloseKey(k);
        else
            EXPECT_EQ(k, nullptr);
    }
    EXPECT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, std::string(256, 'n').c_str(), 0, KEY_READ, &k),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, "A", 0, KEY_READ, nullptr), ERROR_INVALID_PARAMETER);
}

TEST_F(RegistryTest, EnumerationOrderAndBuffers)
{
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Halvore Vorazavu\\Tidewell\\Toolbar", 0,
                             nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
              ERROR_SUCCESS);
    for (const char* name : {"zeta", "Alpha", "mid", "Beta"})
    {
        HKEY sub = nullptr;
        ASSERT_EQ(RegCreateKeyEx(k, name, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr),
                  ERROR_SUCCESS);
        RegCloseKey(sub);
    }
    for (const char* name : {"Button9", "Button1", "Button5"})
        ASSERT_EQ(SetString(k, name, name), ERROR_SUCCESS);
    // The name matches Button1 without regard to case, so the data is replaced while place and
    // first spelling stay.
    ASSERT_EQ(SetString(k, "BUTTON1", "rewritten keeps its place"), ERROR_SUCCESS);
    RegCloseKey(k);

    for (bool afterRestart : {false, true})
    {
        SCOPED_TRACE(afterRestart ? "after restart" : "in memory");
        if (afterRestart) Restart();
        ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Halvore Vorazavu\\Tidewell\\Toolbar",
                               0, KEY_READ, &k),
                  ERROR_SUCCESS);
        std::vector<std::string> keys, values;
        char name[64];
        DWORD len = sizeof name;
        // The call overwrites len with the name's length, so it is reset in the argument. Without
        // that, Alpha would leave 5, Beta 4 and mid 3, and zeta, which needs 5 with its zero,
        // would no longer fit and end the loop early.
        for (DWORD i = 0; RegEnumKeyEx(k, i, name, &(len = sizeof name), nullptr, nullptr, nullptr,
                                       nullptr) == ERROR_SUCCESS;
             ++i)
        {
            EXPECT_EQ(len, strlen(name));
            keys.push_back(name);
        }
        EXPECT_EQ(keys, (std::vector<std::string>{"Alpha", "Beta", "mid", "zeta"}));
        char data[64];
        DWORD type = 0, cb = 0;
        LONG rc;
        // rc is kept so that the check after the loop can tell the end of the list from an error
        // that stopped it. Appending data as text relies on the stored terminating zero.
        for (DWORD i = 0; (rc = RegEnumValue(k, i, name, &(len = sizeof name), nullptr, &type,
                                             (LPBYTE)data, &(cb = sizeof data))) == ERROR_SUCCESS;
             ++i)
            values.push_back(std::string(name) + "=" + data);
        EXPECT_EQ(rc, ERROR_NO_MORE_ITEMS);
        EXPECT_EQ(values,
                  (std::vector<std::string>{"Button9=Button9", "Button1=rewritten keeps its place",
                                            "Button5=Button5"}));

        len = 7; // "Button9" needs 8 with its terminating zero
        EXPECT_EQ(RegEnumValue(k, 0, name, &len, nullptr, nullptr, nullptr, nullptr),
                  ERROR_MORE_DATA);
        len = sizeof name;
        cb = 4;
        EXPECT_EQ(RegEnumValue(k, 0, name, &len, nullptr, nullptr, (LPBYTE)data, &cb),
                  ERROR_MORE_DATA);
        EXPECT_EQ(cb, 8u);
        len = 5;
        EXPECT_EQ(RegEnumKeyEx(k, 0, name, &len, nullptr, nullptr, nullptr, nullptr),
                  ERROR_MORE_DATA);
        EXPECT_EQ(
            RegEnumKeyEx(k, 4, name, &(len = sizeof name), nullptr, nullptr, nullptr, nullptr),
            ERROR_NO_MORE_ITEMS);

        // The longest lengths leave out the zero for names, 5 for Alpha and 7 for the Button
        // names, but count it for data: 25 characters of text and the zero make 26.
        DWORD subKeys = 0, maxKey = 0, nValues = 0, maxName = 0, maxData = 0;
        ASSERT_EQ(RegQueryInfoKey(k, nullptr, nullptr, nullptr, &subKeys, &maxKey, nullptr,
                                  &nValues, &maxName, &maxData, nullptr, nullptr),
                  ERROR_SUCCESS);
        EXPECT_EQ(subKeys, 4u);
        EXPECT_EQ(maxKey, 5u);
        EXPECT_EQ(nValues, 3u);
        EXPECT_EQ(maxName, 7u);
        EXPECT_EQ(maxData, strlen("rewritten keeps its place") + 1);
        RegCloseKey(k);
    }
}

// Deletion is checked from both sides: deep, opened on the lowest key beforehand, shows what an
// open handle experiences, and the restart shows what the file keeps.
TEST_F(RegistryTest, DeletingKeys)
{
    HKEY k = nullptr, deep = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\X\\NewsSearchEngine\\Deep\\Deeper", 0,
                             nullptr, 0, KEY_ALL_ACCESS, nullptr, &deep, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(SetString(deep, "v", "1"), ERROR_SUCCESS);
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\X\\Keep", 0, nullptr, 0, KEY_ALL_ACCESS,
                             nullptr, &k, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(k);
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\X", 0, KEY_ALL_ACCESS, &k), ERROR_SUCCESS);

    // A key with sub-keys is refused by the single-key delete and left whole.
    EXPECT_EQ(RegDeleteKey(k, "NewsSearchEngine"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(GetString(deep, "v"), "1");
    EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, ""), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteKey(k, "Missing"), ERROR_FILE_NOT_FOUND);

    // The tree delete removes everything below; open handles see it go.
    EXPECT_EQ(RegDeleteTree(k, "NewsSearchEngine"), ERROR_SUCCESS);
    EXPECT_EQ(GetString(deep, "v"), "<missing>");
    DWORD size = 0;
    // GetString hides the status, so it is queried here: the handle is still known but its key is
    // gone, which differs from a closed handle's ERROR_INVALID_HANDLE.
    EXPECT_EQ(RegQueryValueEx(deep, "v", nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED);
    EXPECT_EQ(RegCreateKeyEx(deep, "Again", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &deep, nullptr),
              ERROR_KEY_DELETED);
    RegCloseKey(deep);
    EXPECT_EQ(RegDeleteKey(k, "Keep"), ERROR_SUCCESS);
    RegCloseKey(k);

    Restart();
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\X", 0, KEY_ALL_ACCESS, &k), ERROR_SUCCESS);
    DWORD subKeys = 9;
    ASSERT_EQ(RegQueryInfoKey(k, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, nullptr,
                              nullptr, nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(subKeys, 0u);
    EXPECT_EQ(
        RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\X\\NewsSearchEngine\\Deep", 0, KEY_READ, &deep),
        ERROR_FILE_NOT_FOUND);

    // With no sub-key name the tree delete empties the key itself.
    HKEY child = nullptr;
    ASSERT_EQ(RegCreateKeyEx(k, "C", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &child, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(child);
    ASSERT_EQ(SetString(k, "v", "1"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteTree(k, nullptr), ERROR_SUCCESS);
    DWORD nValues = 9;
    ASSERT_EQ(RegQueryInfoKey(k, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &nValues,
                              nullptr, nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    // Both counts are unsigned and small, so a sum of 0 means both are 0; that the query succeeded
    // shows the key itself stayed.
    EXPECT_EQ(subKeys + nValues, 0u);
    RegCloseKey(k);
}

TEST_F(RegistryTest, DamagedHiveIsKeptAsideAndReported)
{
    // The texts show the layout the reader insists on: the TTHIVE 1 line first, V lines below the
    // K line of their key, and an E line last with nothing after it. A cut of 2 bytes is the
    // length of that E line with its newline.
    struct Case
    {
        const char* what;
        int cut; // bytes cut off the end of a good hive, or -1 to use text
        const char* text;
    } cases[] = {
        {"truncated at the end marker", 2, nullptr},
        {"truncated mid-line", 20, nullptr},
        {"empty file", -1, ""},
        {"foreign file", -1, "[HKEY_CURRENT_USER]\n"},
        {"bad escape", -1, "TTHIVE 1\nK =A\nV =x 1 =%G0\nE\n"},
        {"value before key", -1, "TTHIVE 1\nV =x 1 =y\nE\n"},
        {"text after end", -1, "TTHIVE 1\nK =\nE\nK =B\n"},
        // enumerated, the name is cut at the NUL and opens its parent again
        {"key name holding a NUL", -1, "TTHIVE 1\nK =A\\%00\nE\n"},
        {"value name holding a NUL", -1, "TTHIVE 1\nK =A\nV =x%00y 1 =z\nE\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // An empty folder matters because set-aside files are numbered: a copy left by the
        // previous case would push this one to another name.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        Restart();
        HKEY k = nullptr;
        ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Topolux\\Placement", 0, nullptr, 0,
                                 KEY_ALL_ACCESS, nullptr, &k, nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(SetString(k, "Window", "0,0,800,600"), ERROR_SUCCESS);
        ASSERT_EQ(RegCloseKey(k), ERROR_SUCCESS);
        // The good hive is on disk now; forgetting it in memory makes the next open read the
        // damaged bytes put in its place.
        Restart();

        std::string damaged = ReadBytes(UserHive());
        if (c.cut >= 0)
            damaged.resize(damaged.size() - (size_t)c.cut);
        else
            damaged = c.text;
        WriteBytes(UserHive(), damaged);

        EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Topolux\\Placement", 0, KEY_READ, &k),
                  ERROR_REGISTRY_CORRUPT);
        EXPECT_NE(std::string(RegGetLastProblem()).find("current_user.hive"), std::string::npos);
        fs::path aside = m_dir / "current_user.hive.damaged";
        ASSERT_TRUE(fs::exists(aside));
        EXPECT_EQ(ReadBytes(aside), damaged);

        // The hive goes on empty; writing it leaves the damaged copy alone,
        // and a second damage is kept under a new name.
        ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Fresh", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                 &k, nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegCloseKey(k), ERROR_SUCCESS);
        EXPECT_EQ(ReadBytes(aside), damaged);
        Restart();
        WriteBytes(UserHive(), "TTHIVE 1\n");
        EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Fresh", 0, KEY_READ, &k),
                  ERROR_REGISTRY_CORRUPT);
        EXPECT_EQ(ReadBytes(aside), damaged);
        EXPECT_EQ(ReadBytes(m_dir / "current_user.hive.damaged-2"), "TTHIVE 1\n");
    }
}

// When the folder is read-only the damaged hive can be neither moved nor
// replaced: the hive refuses every call and the file stays as it was. File
// permissions do not bind root, so as root the check runs in a child that
// gives up its rights first.
TEST_F(RegistryTest, HiveThatCannotBeMovedAsideStaysUntouched)
{
    WriteBytes(UserHive(), "TTHIVE 1\nK =A\n");
    bool asRoot = geteuid() == 0;
    if (asRoot)
    {
        // mkdtemp made the folder accessible to its owner alone. Handing it to the id the child
        // takes on lets the child enter it and makes the owner bits set below apply.
        ASSERT_EQ(chown(m_dir.c_str(), 65534, 65534), 0);
    }
    // Reading and entering stay allowed, so the hive can be found damaged, but without write
    // permission no file in the folder can be created or renamed.
    fs::permissions(m_dir, fs::perms::owner_read | fs::perms::owner_exec);
    // Returns the number of failed checks, 0 to 3, instead of using test macros, so that the
    // result can travel through a child's exit status.
    auto check = [this]() -> int
    {
        RegUnloadAll(m_dir.c_str());
        HKEY k = nullptr;
        int bad = 0;
        bad += RegOpenKeyEx(HKEY_CURRENT_USER, "A", 0, KEY_READ, &k) != ERROR_REGISTRY_CORRUPT;
        // Unlike a hive that was moved aside, this one does not go on empty: the second call fails
        // as well, which keeps a new hive from replacing the damaged one.
        bad += RegCreateKeyEx(HKEY_CURRENT_USER, "B", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k,
                              nullptr) != ERROR_REGISTRY_CORRUPT;
        bad +=
            std::string(RegGetLastProblem()).find("could not be moved aside") == std::string::npos;
        return bad;
    };
    if (asRoot)
    {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0)
        {
            // The group is changed first, since after setuid the process no longer has the right
            // to change it. Status 100 lies outside the range of check.
            if (setgid(65534) != 0 || setuid(65534) != 0) _exit(100);
            _exit(check());
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    else
        EXPECT_EQ(check(), 0);
    // Write permission has to come back before TearDown, which deletes the folder's contents.
    fs::permissions(m_dir, fs::perms::owner_all);
    EXPECT_EQ(ReadBytes(UserHive()), "TTHIVE 1\nK =A\n");
    EXPECT_FALSE(fs::exists(m_dir / "current_user.hive.damaged"));
}

TEST_F(RegistryTest, HiveFolderComesFromTheEnvironment)
{
    const char* old = std::getenv("TT_REGISTRY_DIR");
    // Copied before setenv, which may invalidate the pointer; afterwards old serves just to tell
    // whether the variable was set.
    std::string saved = old ? old : "";
    setenv("TT_REGISTRY_DIR", m_dir.c_str(), 1);
    // A null folder returns to the default, which looks at TT_REGISTRY_DIR, so this has to follow
    // the setenv.
    RegUnloadAll(nullptr);
    EXPECT_EQ(std::string(RegGetHiveFolder()), m_dir.string() + "/");
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "Env", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k,
                             nullptr),
              ERROR_SUCCESS);
    RegCloseKey(k);
    EXPECT_TRUE(fs::exists(m_dir / "local_machine.hive"));
    // Unset and empty are different states, so a variable that did not exist is removed.
    if (old)
        setenv("TT_REGISTRY_DIR", saved.c_str(), 1);
    else
        unsetenv("TT_REGISTRY_DIR");
    RegUnloadAll(m_dir.c_str());
}

TEST_F(RegistryTest, CRegKeyTypedValues)
{
    CRegKey key;
    ASSERT_EQ(key.Create(HKEY_CURRENT_USER, "Software\\Morvanta Software\\Topolux\\Palette"),
              ERROR_SUCCESS);
    EXPECT_EQ(key.SetStringValue("Color1", "255,0,0"), ERROR_SUCCESS);
    EXPECT_EQ(key.SetDWORDValue("Metric", 1), ERROR_SUCCESS);
    const BYTE bytes[] = {9, 8, 7};
    EXPECT_EQ(key.SetBinaryValue("Bytes", bytes, sizeof bytes), ERROR_SUCCESS);
    const char raw[] = {'n', 'o', 'z'}; // a string stored without its terminating zero
    EXPECT_EQ(key.SetValue("Raw", REG_SZ, raw, sizeof raw), ERROR_SUCCESS);
    // The move takes the handle out of key, which then holds null, so one object is left to close
    // it.
    CRegKey moved(std::move(key));
    EXPECT_EQ((HKEY)key, nullptr);
    EXPECT_EQ(moved.Close(), ERROR_SUCCESS);
    Restart();

    CRegKey r;
    // Opened for reading, so that the write at the end of the test is refused.
    ASSERT_EQ(r.Open(HKEY_CURRENT_USER, "Software\\Morvanta Software\\Topolux\\Palette", KEY_READ),
              ERROR_SUCCESS);
    CString s;
    EXPECT_EQ(r.QueryStringValue("Color1", s), ERROR_SUCCESS);
    EXPECT_EQ(s, CString("255,0,0"));
    char buf[8];
    // "255,0,0" needs 8 characters with its zero, so room for 4 is too small and n comes back as
    // 8.
    ULONG n = 4;
    EXPECT_EQ(r.QueryStringValue("Color1", buf, &n), ERROR_MORE_DATA);
    EXPECT_EQ(n, 8u);
    n = sizeof buf;
    // Filling with x makes sure that the terminating zero was put there by the call. Raw has 3
    // stored bytes, and n counts the added zero, giving 4.
    memset(buf, 'x', sizeof buf);
    EXPECT_EQ(r.QueryStringValue("Raw", buf, &n), ERROR_SUCCESS);
    EXPECT_STREQ(buf, "noz");
    EXPECT_EQ(n, 4u);
    DWORD dw = 0;
    EXPECT_EQ(r.QueryDWORDValue("Metric", dw), ERROR_SUCCESS);
    EXPECT_EQ(dw, 1u);
    BYTE got[8];
    n = sizeof got;
    EXPECT_EQ(r.QueryBinaryValue("Bytes", got, &n), ERROR_SUCCESS);
    EXPECT_EQ(n, 3u);
    EXPECT_EQ(got[2], 7);
    // Wrong types are refused rather than misread.
    EXPECT_EQ(r.QueryDWORDValue("Color1", dw), ERROR_INVALID_DATA);
    EXPECT_EQ(r.QueryStringValue("Metric", s), ERROR_INVALID_DATA);
    // n still holds 3 from the read above and is set to the full size again, leaving the type as
    // the reason to refuse.
    n = sizeof got;
    EXPECT_EQ(r.QueryBinaryValue("Color1", got, &n), ERROR_INVALID_DATA);
    EXPECT_EQ(r.QueryDWORDValue("Missing", dw), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(r.SetDWORDValue("Metric", 2), ERROR_ACCESS_DENIED);
}

} // namespace
