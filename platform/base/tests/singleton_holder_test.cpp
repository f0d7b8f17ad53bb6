// First-use holders: the strict kind raises "Dead Reference Detected" once
// after its exit routine, the re-creating kind brings its object back. "After
// exit" is real: a child process runs its exit routines, then checks.
#include "platform/base/singleton_holder.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// Counts its live objects. Each kind of test has its own count: a child
// process inherits the objects earlier tests of the same process made.
template <class Tag> struct CCountedT
{
    static inline int s_nLive = 0;
    CCountedT() { ++s_nLive; }
    ~CCountedT() { --s_nLive; }
};
using CCounted = CCountedT<struct ParentTag>;
using CChildCounted = CCountedT<struct ChildTag>;
struct StrictTag;
struct RecreatingTag;
struct ChildStrictTag;
struct ChildRecreatingTag;
using CStrict = CSingletonHolderT<CCounted, HolderKind::Strict, true, StrictTag>;
using CRecreating = CSingletonHolderT<CCounted, HolderKind::Recreating, true, RecreatingTag>;
using CChildStrict = CSingletonHolderT<CChildCounted, HolderKind::Strict, false, ChildStrictTag>;
using CChildRecreating =
    CSingletonHolderT<CChildCounted, HolderKind::Recreating, true, ChildRecreatingTag>;

// Runs body in a child process and answers its exit code (-1 when it did not
// exit normally).
template <class F> int InChild(F body)
{
    pid_t pid = fork();
    if (pid == 0)
    {
        body();
        _exit(100);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
} // namespace

TEST(SingletonHolder, EveryUseGetsTheOneObject)
{
    CCounted* a = CStrict::Instance();
    EXPECT_EQ(CStrict::Instance(), a);
    EXPECT_EQ(CStrict::Peek(), a);
    EXPECT_NE(CRecreating::Instance(), a) << "each holder has its own object";
}

TEST(SingletonHolder, AStrictHolderRaisesOnceAfterExitThenMakesAFreshObject)
{
    int code = InChild(
        []
        {
            // Registered before the object exists, so it runs after the
            // holder's exit routine.
            std::atexit(
                []
                {
                    if (CChildStrict::Peek() || CChildCounted::s_nLive != 0) _exit(1);
                    try
                    {
                        CChildStrict::Instance();
                        _exit(2);
                    }
                    catch (const std::logic_error& e)
                    {
                        if (std::string(e.what()) != "Dead Reference Detected") _exit(3);
                    }
                    CChildCounted* fresh = CChildStrict::Instance();
                    _exit(fresh && CChildStrict::Instance() == fresh ? 7 : 4);
                });
            CChildStrict::Instance();
            std::exit(0);
        });
    EXPECT_EQ(code, 7);
}

TEST(SingletonHolder, AReCreatingHolderBringsItsObjectBackUnregistered)
{
    int code = InChild(
        []
        {
            std::atexit(
                []
                {
                    if (CChildRecreating::Peek()) _exit(1);
                    // Registered before the object comes back: were the
                    // object registered for exit again, its routine would
                    // run first and this would find it gone.
                    std::atexit([] { _exit(CChildRecreating::Peek() ? 7 : 5); });
                    if (!CChildRecreating::Instance()) _exit(2);
                });
            CChildRecreating::Instance();
            std::exit(0);
        });
    EXPECT_EQ(code, 7);
}
