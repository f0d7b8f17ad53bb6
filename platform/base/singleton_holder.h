// Holders of process-wide objects made on first use and destroyed at exit.
// Each holder is a pointer (empty at load), a destroyed flag and, where it
// has one, its own lock; all three live in static storage initialised before
// any code runs, so the lock exists before the first object and outlives the
// last use.
//
// Two kinds:
// - strict: the first use after the exit routine has destroyed the object
//   raises std::logic_error("Dead Reference Detected") through
//   OnDeadReference; the use after that makes a fresh object (registered for
//   exit again).
// - re-creating: a use after exit brings the object back silently; that
//   object is not registered for exit again and lives to the end.
#pragma once

#include <cstdlib>
#include <mutex>

// Raises std::logic_error("Dead Reference Detected").
[[noreturn]] void OnDeadReference();

enum class HolderKind
{
    Strict,
    Recreating,
};

// Tag picks the holder (one per use), so that two holders of one class never
// share their state. bLocked = false for an object made before any worker
// runs (its holder then takes no lock).
template <class T, HolderKind Kind, bool bLocked = true, class Tag = T> class CSingletonHolderT
{
public:
    // The object, made on first use.
    static T* Instance()
    {
        std::unique_lock<std::mutex> lock(s_lock, std::defer_lock);
        if (bLocked) lock.lock();
        if (!s_pInstance)
        {
            if (s_bDestroyed)
            {
                s_bDestroyed = false;
                if (Kind == HolderKind::Strict) OnDeadReference();
                s_bRecreated = true;
            }
            s_pInstance = new T;
            if (!s_bRecreated) std::atexit(&DestroyInstance);
        }
        return s_pInstance;
    }

    // The object when it exists, without making it.
    static T* Peek()
    {
        std::unique_lock<std::mutex> lock(s_lock, std::defer_lock);
        if (bLocked) lock.lock();
        return s_pInstance;
    }

    // The exit routine: deletes the object and sets the destroyed flag.
    static void DestroyInstance()
    {
        T* p;
        {
            std::unique_lock<std::mutex> lock(s_lock, std::defer_lock);
            if (bLocked) lock.lock();
            p = s_pInstance;
            s_pInstance = nullptr;
            s_bDestroyed = true;
        }
        delete p;
    }

    // The holder's own lock, for code that must not interleave with making
    // the object.
    static std::mutex& Lock() { return s_lock; }

private:
    static inline std::mutex s_lock;
    static inline T* s_pInstance = nullptr;
    static inline bool s_bDestroyed = false;
    static inline bool s_bRecreated = false;
};
