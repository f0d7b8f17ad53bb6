// CSingletonBaseT<T>: the first T constructed registers itself as the process's
// single instance; its destruction clears the registration. Other code reaches
// the instance through Instance(), which reads the pointer under the same
// global lock and answers nullptr while there is none.
#pragma once

#include <mutex>

template <class T> class CSingletonBaseT
{
public:
    static T* Instance()
    {
        std::lock_guard<std::mutex> lock(Mutex());
        return static_cast<T*>(Pointer());
    }

protected:
    CSingletonBaseT()
    {
        std::lock_guard<std::mutex> lock(Mutex());
        if (!Pointer())
        {
            Pointer() = this;
            m_bRegistered = true;
        }
    }
    // Derived destructors that must run before the pointer is cleared call
    // this themselves; calling it twice is harmless.
    void UnregisterInstance()
    {
        std::lock_guard<std::mutex> lock(Mutex());
        if (m_bRegistered && Pointer() == this) Pointer() = nullptr;
        m_bRegistered = false;
    }
    ~CSingletonBaseT() { UnregisterInstance(); }

    CSingletonBaseT(const CSingletonBaseT&) = delete;
    CSingletonBaseT& operator=(const CSingletonBaseT&) = delete;

private:
    static std::mutex& Mutex()
    {
        static std::mutex m;
        return m;
    }
    // Kept as the base pointer: the derived object is not complete while the
    // base constructor registers it.
    static CSingletonBaseT*& Pointer()
    {
        static CSingletonBaseT* p = nullptr;
        return p;
    }
    bool m_bRegistered = false;
};
