#pragma once

#include <atomic>
#include <memory>
#include <utility>

// A value (a string, a vector) that copies of its holder share until one of them changes it:
// copying is a reference count, and the first change made through a shared copy gives that copy a
// value of its own. One thread may go on changing its copy while another reads a copy it was
// handed, since a value that is shared is never written.
//
// Reading goes through the const members (or Get); every non-const member may change the value,
// so it first makes the value this holder's own. The usual members of std::string and
// std::vector are passed on, so a holder reads like the container it wraps.
template <class T> class CopyOnWrite {
public:
    CopyOnWrite() = default;
    CopyOnWrite(const CopyOnWrite&) = default;
    CopyOnWrite(CopyOnWrite&&) noexcept = default;
    CopyOnWrite& operator=(const CopyOnWrite&) = default;
    CopyOnWrite& operator=(CopyOnWrite&&) noexcept = default;
    CopyOnWrite& operator=(T value) {
        m_value = std::make_shared<T>(std::move(value));
        return *this;
    }

    const T& Get() const { return m_value ? *m_value : Empty(); }
    // The value, made this holder's own first.
    T& Edit() {
        if (!m_value) {
            m_value = std::make_shared<T>();
        } else if (m_value.use_count() > 1) {
            m_value = std::make_shared<T>(*m_value);
        } else {
            // The count fell to one when another thread let go of its copy: what it read then
            // must be done before this thread writes.
            std::atomic_thread_fence(std::memory_order_acquire);
        }
        return *m_value;
    }
    // Whether another holder shares the value (tests).
    bool IsShared() const { return m_value && m_value.use_count() > 1; }

    // --- Reading ---
    auto size() const { return Get().size(); }
    auto capacity() const { return Get().capacity(); }
    bool empty() const { return Get().empty(); }
    decltype(auto) operator[](size_t i) const { return Get()[i]; }
    decltype(auto) back() const { return Get().back(); }
    auto data() const { return Get().data(); }
    auto begin() const { return Get().begin(); }
    auto end() const { return Get().end(); }

    // --- Changing ---
    decltype(auto) operator[](size_t i) { return Edit()[i]; }
    decltype(auto) back() { return Edit().back(); }
    auto begin() { return Edit().begin(); }
    auto end() { return Edit().end(); }
    template <class... A> decltype(auto) insert(A&&... a) {
        return Edit().insert(std::forward<A>(a)...);
    }
    template <class... A> decltype(auto) erase(A&&... a) {
        return Edit().erase(std::forward<A>(a)...);
    }
    template <class... A> decltype(auto) assign(A&&... a) {
        return Edit().assign(std::forward<A>(a)...);
    }
    template <class... A> decltype(auto) append(A&&... a) {
        return Edit().append(std::forward<A>(a)...);
    }
    template <class A> CopyOnWrite& operator+=(A&& a) {
        Edit() += std::forward<A>(a);
        return *this;
    }
    template <class A> void push_back(A&& a) { Edit().push_back(std::forward<A>(a)); }
    void pop_back() { Edit().pop_back(); }
    void resize(size_t n) { Edit().resize(n); }
    void reserve(size_t n) { Edit().reserve(n); }
    void shrink_to_fit() { Edit().shrink_to_fit(); }
    void clear() { Edit().clear(); }

private:
    static const T& Empty() {
        static const T empty{};
        return empty;
    }

    std::shared_ptr<T> m_value;
};
