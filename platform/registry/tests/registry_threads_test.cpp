/*
 * Drives the registry from four threads at once, each working under a key of its own and counting
 * its failed calls. Once they are joined, the main thread checks the counts, unloads the registry
 * and opens the keys afresh to count values and subkeys.
 */
#include "platform/registry/registry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace
{

// Workers read and write settings while others create and delete keys; every
// value written must be there afterwards, also after the hive is re-read.
TEST(RegistryThreads, ConcurrentWritersAndReaders)
{
    char tmpl[] = "/tmp/tt-registry-threads-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    ASSERT_EQ(RegUnloadAll(tmpl), ERROR_SUCCESS);
    constexpr int kThreads = 4, kRounds = 50;
    std::vector<std::thread> threads;
    // Each worker touches only its own element, and the vector never grows while they run, so the
    // counts need no lock.
    std::vector<int> failures(kThreads, 0);
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [t, &failures]
            {
                for (int i = 0; i < kRounds; ++i)
                {
                    // Thread 2 in round 7 writes 2007 to v7; with 50 rounds no two threads share a
                    // number, so a value read from the wrong key shows up.
                    std::string path = "Software\\T" + std::to_string(t);
                    CRegKey key;
                    if (key.Create(HKEY_CURRENT_USER, path.c_str()) != ERROR_SUCCESS ||
                        key.SetDWORDValue(("v" + std::to_string(i)).c_str(),
                                          (DWORD)(t * 1000 + i)) != ERROR_SUCCESS)
                        ++failures[t];
                    DWORD got = 0;
                    if (key.QueryDWORDValue(("v" + std::to_string(i)).c_str(), got) !=
                            ERROR_SUCCESS ||
                        got != (DWORD)(t * 1000 + i))
                        ++failures[t];
                    CRegKey scratch;
                    // Two levels are created so that the delete below has to recurse.
                    if (scratch.Create(key, "scratch\\deeper") != ERROR_SUCCESS) ++failures[t];
                    scratch.Close();
                    if (key.RecurseDeleteKey("scratch") != ERROR_SUCCESS) ++failures[t];
                }
            });
    for (auto& th : threads)
        th.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(failures[t], 0) << "thread " << t;

    ASSERT_EQ(RegUnloadAll(tmpl), ERROR_SUCCESS);
    for (int t = 0; t < kThreads; ++t)
    {
        CRegKey key;
        ASSERT_EQ(
            key.Open(HKEY_CURRENT_USER, ("Software\\T" + std::to_string(t)).c_str(), KEY_READ),
            ERROR_SUCCESS);
        // Both start at a wrong answer, 0 against 50 and 1 against 0, so the query must really
        // fill them in.
        DWORD values = 0, subKeys = 1;
        ASSERT_EQ(RegQueryInfoKey(key, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr,
                                  &values, nullptr, nullptr, nullptr, nullptr),
                  ERROR_SUCCESS);
        EXPECT_EQ(values, (DWORD)kRounds);
        EXPECT_EQ(subKeys, 0u);
    }
    RegUnloadAll(tmpl);
    std::filesystem::remove_all(tmpl);
}

} // namespace
