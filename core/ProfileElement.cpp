/*
 * Holds one node of the profiler tree: its children, owned by a table keyed by name, and its time
 * and call counters. Child runs as sections open and AddCall as they close. ClosePeriod, started
 * at the root when a period ends, moves each node's current figures into its last-period and total
 * ones. Clear returns a node to its just-made state.
 */
#include "core/ProfileElement.h"

#include <algorithm>
#include <limits>

ProfileElement::ProfileElement(std::string name, ProfileElement* parent, bool expanded)
    : shortestCall(std::numeric_limits<double>::max()),
      longestCall(std::numeric_limits<double>::min()), m_name(std::move(name)), m_parent(parent),
      m_expanded(expanded) {}

ProfileElement& ProfileElement::Child(const char* name) {
    // This compares addresses, not text. The same spelling at another address falls through to the
    // lookup and still reaches the same child.
    if (name == m_lastName)
        return *m_lastChild;
    ProfileElement* child = FindChild(name);
    if (!child) {
        auto made = std::make_unique<ProfileElement>(name, this, false);
        child = made.get();
        m_children.Insert(name, std::move(made));
    }
    m_lastName = name;
    m_lastChild = child;
    return *child;
}

ProfileElement* ProfileElement::FindChild(std::string_view name) {
    auto* found = m_children.Find(name);
    return found ? found->get() : nullptr;
}

void ProfileElement::AddCall(double seconds) {
    periodTime += seconds;
    ++periodCalls;
    longestCall = std::max(longestCall, seconds);
    shortestCall = std::min(shortestCall, seconds);
}

void ProfileElement::ClosePeriod() {
    lastPeriodTime = periodTime;
    lastPeriodCalls = periodCalls;
    totalTime += periodTime;
    totalCalls += periodCalls;
    ++periods;
    periodTime = 0.0;
    periodCalls = 0;
    ForEachChild([](ProfileElement& child) { child.ClosePeriod(); });
}

void ProfileElement::Clear() {
    m_children = HashTable<std::unique_ptr<ProfileElement>>(
        HashTable<std::unique_ptr<ProfileElement>>::Order::Ascending);
    // The remembered name and child must be dropped together with the table, or Child would return
    // a destroyed element.
    m_lastName = nullptr;
    m_lastChild = nullptr;
    periodTime = lastPeriodTime = totalTime = 0.0;
    periodCalls = lastPeriodCalls = 0;
    periods = totalCalls = 0;
    // The shortest call starts at the largest double so that the first AddCall's min takes that
    // call's length.
    shortestCall = std::numeric_limits<double>::max();
    longestCall = std::numeric_limits<double>::min();
}
