#pragma once

#include "core/ErrorReport.h"

#include <cstdint>
#include <utility>

// A doubly linked list that remembers the last position it visited, so that walking it by
// index, forwards or backwards, costs one step per call. The document's lines, the receiver
// registry and many small lists of the editor live in one.
//
// The list owns its nodes, never the elements: a list of pointers leaves freeing what they point
// to to whoever filled it. Consistency checks report through SeriousErrorCheck and carry on.
template <typename T> class LinkedList {
public:
    struct Node {
        T data;
        Node* m_next = nullptr;
        Node* m_prev = nullptr;
    };

    LinkedList() = default;
    ~LinkedList() { Clear(); }

    LinkedList(const LinkedList&) = delete;
    LinkedList& operator=(const LinkedList&) = delete;
    LinkedList(LinkedList&& other) noexcept { TakeFrom(other); }
    LinkedList& operator=(LinkedList&& other) noexcept {
        if (this != &other) {
            Clear();
            TakeFrom(other);
        }
        return *this;
    }

    int Count() const { return m_count; }
    Node* First() const { return m_first; }
    Node* Last() const { return m_last; }

    void PutDataLast(T data) {
        Node* node = new Node{std::move(data)};
        if (!m_last) {
            LinkIntoEmpty(node);
        } else {
            node->m_prev = m_last;
            m_last->m_next = node;
            m_last = node;
            ++m_count;
        }
        CheckCache();
    }

    void PutDataFirst(T data) {
        Node* node = new Node{std::move(data)};
        if (!m_first) {
            LinkIntoEmpty(node);
        } else {
            node->m_next = m_first;
            m_first->m_prev = node;
            m_first = node;
            ++m_count;
            // The cached node is now one place further from the front.
            ++m_cachedIndex;
        }
        CheckCache();
    }

    // Inserts so that the new element gets that index: 0 inserts first, count or more appends.
    void PutDataAtIndex(T data, int index) {
        SeriousErrorCheck(index >= 0, "PutDataAtIndex: negative index %d", index);
        if (index <= 0) {
            // A negative index is a caller's bug; the element is kept rather than lost.
            PutDataFirst(std::move(data));
            return;
        }
        if (index >= m_count) {
            PutDataLast(std::move(data));
            return;
        }
        Node* next = GetItem(index);
        SeriousErrorCheck(next && m_cachedIndex == index, "PutDataAtIndex: GetItem failed");
        if (!next || m_cachedIndex != index)
            return;
        Node* node = new Node{std::move(data)};
        node->m_next = next;
        node->m_prev = next->m_prev;
        next->m_prev->m_next = node;
        next->m_prev = node;
        ++m_count;
        // The new node takes the index the old one had.
        m_cached = node;
        CheckCache();
    }

    // The node at that index, or null. Moves the cache onto the returned node.
    Node* GetItem(int index) {
        if (index < 0 || index >= m_count)
            return nullptr;
        if (index <= (m_cachedIndex >> 1)) {
            m_cached = m_first;
            m_cachedIndex = 0;
        } else if (m_count - index < index - m_cachedIndex) {
            m_cached = m_last;
            m_cachedIndex = m_count - 1;
        }
        while (m_cachedIndex < index) {
            SeriousErrorCheck(m_cached->m_next != nullptr,
                              "List GetItem failed - m_cached->m_next == NULL");
            if (!m_cached->m_next)
                return nullptr;
            m_cached = m_cached->m_next;
            ++m_cachedIndex;
            ++m_walkSteps;
        }
        while (m_cachedIndex > index) {
            SeriousErrorCheck(m_cached->m_prev != nullptr,
                              "List GetItem failed - m_cached->m_prev == NULL");
            if (!m_cached->m_prev)
                return nullptr;
            m_cached = m_cached->m_prev;
            --m_cachedIndex;
            ++m_walkSteps;
        }
        return m_cached;
    }

    // The element at that index, or a value-initialised T (null, zero) when there is none.
    T GetDataAt(int index) {
        Node* node = GetItem(index);
        return node ? node->data : T{};
    }

    // Unlinks and frees the node at that index; the element itself is not touched.
    void RemoveDataAt(int index) {
        Node* node = GetItem(index);
        if (!node)
            return;
        if (node->m_prev)
            node->m_prev->m_next = node->m_next;
        else
            m_first = node->m_next;
        if (node->m_next)
            node->m_next->m_prev = node->m_prev;
        else
            m_last = node->m_prev;

        if (m_count == 1) {
            m_cached = nullptr;
            m_cachedIndex = -1;
        } else if (index == 0) {
            m_cached = node->m_next;
        } else {
            m_cached = node->m_prev;
            --m_cachedIndex;
        }
        delete node;
        --m_count;
        if (m_count > 0)
            CheckCache();
    }

    // Index of the first element equal to data, or -1.
    int FindDataIndex(const T& data) const {
        int index = 0;
        for (Node* node = m_first; node; node = node->m_next, ++index) {
            if (node->data == data)
                return index;
        }
        return -1;
    }

    void Clear() {
        Node* node = m_first;
        while (node) {
            Node* next = node->m_next;
            delete node;
            node = next;
        }
        m_first = m_last = m_cached = nullptr;
        m_cachedIndex = -1;
        m_count = 0;
    }

    // The position the cache stands on (-1 when empty), and how many single steps GetItem has
    // walked since the list was made: they let tests and benchmarks see the cache at work.
    int CachedIndex() const { return m_cachedIndex; }
    int64_t WalkSteps() const { return m_walkSteps; }

private:
    void LinkIntoEmpty(Node* node) {
        m_first = m_last = m_cached = node;
        m_cachedIndex = 0;
        m_count = 1;
    }

    void CheckCache() const {
        SeriousErrorCheck(m_cachedIndex >= 0 && m_cachedIndex < m_count, "Bad m_cachedIndex");
        SeriousErrorCheck(m_cached != nullptr, "Bad m_cached");
    }

    void TakeFrom(LinkedList& other) {
        m_first = std::exchange(other.m_first, nullptr);
        m_last = std::exchange(other.m_last, nullptr);
        m_cached = std::exchange(other.m_cached, nullptr);
        m_cachedIndex = std::exchange(other.m_cachedIndex, -1);
        m_count = std::exchange(other.m_count, 0);
        m_walkSteps = std::exchange(other.m_walkSteps, 0);
    }

    Node* m_first = nullptr;
    Node* m_last = nullptr;
    Node* m_cached = nullptr;
    int m_cachedIndex = -1;
    int m_count = 0;
    int64_t m_walkSteps = 0;
};
