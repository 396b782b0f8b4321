#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The 16-bit hash of a key, before masking. Characters are taken in pairs: the first of a pair is
// added, the second subtracted (with one more taken off); a lone last character is added. Each
// character is masked with 0xDF first, so ASCII letters hash alike in either case, matching the
// case-blind key comparison. "ab" gives 65534, "a" gives 65, "" gives 0.
uint16_t HashTableHash(std::string_view key);

// Case-blind comparison of two keys (-1, 0, 1), bytes compared after ASCII lower-casing.
int CompareKeysNoCase(std::string_view a, std::string_view b);

// Reports that a table has reached the largest size its slot numbers can address.
void ReportHashTableTooLarge();

// A string-keyed table with open addressing and linear probing. Keys compare without regard to
// case. The table never holds more than half its slots used before an insertion, so a probe always
// ends at a free slot. The slot order is visible: the settings and the widget history are written
// by walking slots 0 to Size()-1, so the probing and growth below must not change.
//
// In ascending order mode the table also keeps every used slot on a chain in ascending key order
// (case-blind), which survives growth and removal; the profiler lists its entries that way.
template <typename Value> class HashTable {
public:
    enum class Order { Slots, Ascending };
    static constexpr int kInitialSize = 4;
    static constexpr int kMaxSize = 65536;

    explicit HashTable(Order order = Order::Slots) : m_order(order) { Reset(kInitialSize); }

    // Stores the key with its value. An equal key already present is not looked for: callers that
    // may see a key twice ask FindIndex first.
    void Insert(std::string_view key, Value value) {
        if (m_size >= 2 * m_free)
            Grow();
        const int slot = FreeSlotFor(key);
        Occupy(slot, std::string(key), std::move(value));
        if (m_order == Order::Ascending)
            LinkAscending(slot);
    }

    // The slot holding the key, or -1.
    int FindIndex(std::string_view key) const {
        int slot = HashTableHash(key) & m_mask;
        while (m_slots[slot].used) {
            if (CompareKeysNoCase(m_slots[slot].key, key) == 0)
                return slot;
            slot = (slot + 1) & m_mask;
        }
        return -1;
    }

    Value* Find(std::string_view key) {
        const int slot = FindIndex(key);
        return slot < 0 ? nullptr : &m_slots[slot].value;
    }
    const Value* Find(std::string_view key) const {
        const int slot = FindIndex(key);
        return slot < 0 ? nullptr : &m_slots[slot].value;
    }

    // The stored value, or the default when the key is missing (copyable values only).
    Value GetValue(std::string_view key, Value defaultValue) const {
        const Value* value = Find(key);
        return value ? *value : defaultValue;
    }

    // Removes the key and its value. The keys after it in the same run of used slots are put back
    // through the normal free-slot search, so every other key stays findable. False when missing.
    bool RemoveKey(std::string_view key) {
        int slot = FindIndex(key);
        if (slot < 0)
            return false;
        Vacate(slot);
        for (slot = (slot + 1) & m_mask; m_slots[slot].used; slot = (slot + 1) & m_mask) {
            // Searching with the entry's own slot marked free finds the first free slot on its
            // probe path: an earlier one, or its own slot when nothing earlier is free.
            m_slots[slot].used = false;
            const int target = FreeSlotFor(m_slots[slot].key);
            m_slots[slot].used = true;
            if (target != slot)
                MoveSlot(slot, target);
        }
        return true;
    }

    // Slot iteration: for (int s = 0; s < Size(); ++s) if (IsUsed(s)) ...KeyAt(s)...
    int Size() const { return m_size; }
    int Count() const { return m_size - m_free; }
    bool IsUsed(int slot) const { return m_slots[slot].used; }
    const std::string& KeyAt(int slot) const { return m_slots[slot].key; }
    Value& ValueAt(int slot) { return m_slots[slot].value; }
    const Value& ValueAt(int slot) const { return m_slots[slot].value; }

    // Ascending order mode: the slot of the lowest key and the slot after a given one; -1 ends.
    int FirstAscending() const { return m_first; }
    int NextAscending(int slot) const { return m_slots[slot].next; }

    // Calls visit(key, value) for every entry in slot order.
    template <typename Visit> void ForEach(Visit&& visit) const {
        for (int slot = 0; slot < m_size; ++slot) {
            if (m_slots[slot].used)
                visit(m_slots[slot].key, m_slots[slot].value);
        }
    }

private:
    struct Slot {
        bool used = false;
        std::string key;
        Value value{};
        int next = -1; // ascending chain; unused in slot order mode
        int prev = -1;
    };

    void Reset(int size) {
        m_slots.clear();
        m_slots.resize(size);
        m_size = size;
        m_mask = size - 1;
        m_free = size;
        m_first = -1;
    }

    int FreeSlotFor(std::string_view key) const {
        int slot = HashTableHash(key) & m_mask;
        while (m_slots[slot].used)
            slot = (slot + 1) & m_mask;
        return slot;
    }

    void Occupy(int slot, std::string key, Value value) {
        Slot& s = m_slots[slot];
        s.used = true;
        s.key = std::move(key);
        s.value = std::move(value);
        s.next = s.prev = -1;
        --m_free;
    }

    void Vacate(int slot) {
        if (m_order == Order::Ascending)
            Unlink(slot);
        m_slots[slot] = Slot{};
        ++m_free;
    }

    // Moves a used slot's entry into a free slot, keeping its place on the ascending chain.
    void MoveSlot(int from, int to) {
        Slot& source = m_slots[from];
        Slot& target = m_slots[to];
        target = std::move(source);
        if (m_order == Order::Ascending) {
            if (target.prev >= 0)
                m_slots[target.prev].next = to;
            else
                m_first = to;
            if (target.next >= 0)
                m_slots[target.next].prev = to;
        }
        source = Slot{};
    }

    void Unlink(int slot) {
        Slot& s = m_slots[slot];
        if (s.prev >= 0)
            m_slots[s.prev].next = s.next;
        else
            m_first = s.next;
        if (s.next >= 0)
            m_slots[s.next].prev = s.prev;
        s.next = s.prev = -1;
    }

    // Links a new slot right after the last key that compares lower, or first when none does.
    void LinkAscending(int slot) {
        int before = -1;
        for (int s = m_first; s >= 0; s = m_slots[s].next) {
            if (CompareKeysNoCase(m_slots[s].key, m_slots[slot].key) >= 0)
                break;
            before = s;
        }
        LinkAfter(before, slot);
    }

    void LinkAfter(int before, int slot) {
        Slot& s = m_slots[slot];
        s.prev = before;
        s.next = before >= 0 ? m_slots[before].next : m_first;
        if (before >= 0)
            m_slots[before].next = slot;
        else
            m_first = slot;
        if (s.next >= 0)
            m_slots[s.next].prev = slot;
    }

    // Doubles the size. Entries move in slot order (or in ascending order for that mode, so the
    // chain is rebuilt by appending).
    void Grow() {
        if (m_size >= kMaxSize)
            ReportHashTableTooLarge();
        std::vector<Slot> old = std::move(m_slots);
        const int oldFirst = m_first;
        Reset(m_size * 2);
        if (m_order == Order::Ascending) {
            int last = -1;
            for (int s = oldFirst; s >= 0; s = old[s].next) {
                const int slot = FreeSlotFor(old[s].key);
                Occupy(slot, std::move(old[s].key), std::move(old[s].value));
                LinkAfter(last, slot);
                last = slot;
            }
            return;
        }
        for (Slot& s : old) {
            if (!s.used)
                continue;
            const int slot = FreeSlotFor(s.key);
            Occupy(slot, std::move(s.key), std::move(s.value));
        }
    }

    Order m_order;
    std::vector<Slot> m_slots;
    int m_size = 0;
    int m_mask = 0;
    int m_free = 0;
    int m_first = -1;
};
