// Running the stand-in host from a test: the host gets a registry and a
// home of the test's own, and its call log is read back line by line.
#pragma once

#include "platform/registry/registry.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

class HostTest : public ::testing::Test
{
protected:
    static constexpr int kHostLimitS = 300;

    void SetUp() override
    {
        char tmpl[] = "/tmp/tt-host-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_dir = tmpl;
        std::filesystem::create_directories(m_dir / "registry");
        std::filesystem::create_directories(m_dir / "home");
        setenv("TT_REGISTRY_DIR", (m_dir / "registry").c_str(), 1);
        setenv("HOME", (m_dir / "home").c_str(), 1);
        ASSERT_EQ(RegUnloadAll((m_dir / "registry").c_str()), ERROR_SUCCESS);
        // The first-run channel of a new store points at the loopback
        // address: the host's tree fetches the icon of every channel's site.
        CRegKey key;
        ASSERT_EQ(key.Create(HKEY_CURRENT_USER, "Software\\Halvore Vorazavu\\Tidewell"),
                  ERROR_SUCCESS);
        ASSERT_EQ(key.SetStringValue("DefaultFeedUrl", "http://localhost:9/feed.xml"),
                  ERROR_SUCCESS);
        ASSERT_EQ(key.Flush(), ERROR_SUCCESS);
    }
    void TearDown() override
    {
        RegUnloadAll(nullptr);
        std::filesystem::remove_all(m_dir);
    }

    // Runs the host (no shell) and answers its exit status; with a file
    // name, the host's standard error goes to that file in the test's
    // folder.
    int RunHost(std::vector<std::string> args, const std::string& errorFile = std::string())
    {
        args.insert(args.begin(), TT_HOST_PROGRAM);
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const std::string errorPath = (m_dir / errorFile).string();
        if (!errorFile.empty())
            posix_spawn_file_actions_addopen(&actions, 2, errorPath.c_str(),
                                             O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int spawned = posix_spawn(&pid, TT_HOST_PROGRAM, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) return -1;
        // A host that never ends (a modal dialog nobody answers) fails the
        // test instead of holding it up forever.
        int status = 0;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(kHostLimitS);
        while (waitpid(pid, &status, WNOHANG) == 0)
        {
            if (std::chrono::steady_clock::now() >= until)
            {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                ADD_FAILURE() << "the host did not end within " << kHostLimitS << " s";
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    std::vector<std::string> ReadLog(const std::string& name)
    {
        std::ifstream in(m_dir / name);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    std::filesystem::path m_dir;
};

// True when lines starting with the prefixes appear in the log in this
// order (others may come between).
inline ::testing::AssertionResult InOrder(const std::vector<std::string>& log,
                                          const std::vector<std::string>& prefixes)
{
    size_t at = 0;
    for (const std::string& want : prefixes)
    {
        while (at < log.size() && log[at].rfind(want, 0) != 0)
            ++at;
        if (at == log.size()) return ::testing::AssertionFailure() << "missing in order: " << want;
        ++at;
    }
    return ::testing::AssertionSuccess();
}
