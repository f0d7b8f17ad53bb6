// CCriticalObject: a base class that owns one re-entrant lock. Objects shared
// between the user-interface thread and workers derive from it and take the
// lock around each access that must not interleave with another thread's.
#pragma once

#include <mutex>

class CCriticalObject
{
public:
    CCriticalObject() = default;
    CCriticalObject(const CCriticalObject&) = delete;
    CCriticalObject& operator=(const CCriticalObject&) = delete;
    virtual ~CCriticalObject() = default;

    void Lock() const { m_cs.lock(); }
    void Unlock() const { m_cs.unlock(); }

    // Holds an object's lock for the life of the guard.
    class CGuard
    {
    public:
        explicit CGuard(const CCriticalObject& obj) : m_obj(obj) { m_obj.Lock(); }
        ~CGuard() { m_obj.Unlock(); }
        CGuard(const CGuard&) = delete;
        CGuard& operator=(const CGuard&) = delete;

    private:
        const CCriticalObject& m_obj;
    };

private:
    mutable std::recursive_mutex m_cs;
};
