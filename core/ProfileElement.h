#pragma once

#include "core/HashTable.h"

#include <memory>
#include <string>
#include <string_view>

// One node of the profiler's tree: the sections opened under one path of names. Counters are
// summed per one-second period; the last closed period is what the profile window shows.
class ProfileElement {
public:
    ProfileElement(std::string name, ProfileElement* parent, bool expanded);
    ProfileElement(const ProfileElement&) = delete;
    ProfileElement& operator=(const ProfileElement&) = delete;

    // The child with this name (case-blind), made on first use. The last name asked for is
    // remembered by address, so a section opened again with the same literal skips the lookup.
    ProfileElement& Child(const char* name);
    // The child with this name, or null.
    ProfileElement* FindChild(std::string_view name);

    // Adds one completed section of the given length to the current period.
    void AddCall(double seconds);
    // Moves the current period into the last-period and total figures, here and below.
    void ClosePeriod();
    // Forgets every child and zeroes the counters (tests).
    void Clear();

    const std::string& Name() const { return m_name; }
    ProfileElement* Parent() const { return m_parent; }
    bool IsExpanded() const { return m_expanded; }
    void SetExpanded(bool expanded) { m_expanded = expanded; }
    bool HasChildren() const { return m_children.Count() > 0; }
    // The children in ascending name order (case-blind).
    template <typename Visit> void ForEachChild(Visit&& visit) {
        for (int slot = m_children.FirstAscending(); slot >= 0;
             slot = m_children.NextAscending(slot))
            visit(*m_children.ValueAt(slot));
    }

    double periodTime = 0.0;
    int periodCalls = 0;
    double lastPeriodTime = 0.0;
    int lastPeriodCalls = 0;
    double totalTime = 0.0;
    long long periods = 0;
    long long totalCalls = 0;
    double shortestCall;
    double longestCall;
    // The clock reading when the section was last opened (only while its parent is expanded).
    double startTime = 0.0;

private:
    std::string m_name;
    ProfileElement* m_parent;
    bool m_expanded;
    HashTable<std::unique_ptr<ProfileElement>> m_children{
        HashTable<std::unique_ptr<ProfileElement>>::Order::Ascending};
    const char* m_lastName = nullptr;
    ProfileElement* m_lastChild = nullptr;
};
