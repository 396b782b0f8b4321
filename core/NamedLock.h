#pragma once

#include <atomic>
#include <mutex>

// A re-entrant lock that remembers the name of the operation holding it, for inspection when
// something hangs. Use NamedLock::Scope rather than Enter/Leave by hand.
class NamedLock {
public:
    void Enter(const char* name) {
        m_mutex.lock();
        m_holder = name;
    }
    void Leave() {
        m_holder = nullptr;
        m_mutex.unlock();
    }
    // The name of the current holder, or null when free. Static texts only.
    const char* Holder() const { return m_holder; }

    class Scope {
    public:
        Scope(NamedLock& lock, const char* name) : m_lock(lock) { m_lock.Enter(name); }
        ~Scope() { m_lock.Leave(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        NamedLock& m_lock;
    };

private:
    std::recursive_mutex m_mutex;
    std::atomic<const char*> m_holder{nullptr};
};
