/*
 * Drives the profiler from a hand-set clock so section times come out exact. The fixture points
 * both the application time counter and the profiler clock at g_now and resets the profiler tree
 * before each case. After each case it resets the tree again and unhooks both clocks. Tests open
 * and close named sections, then read the resulting ProfileElement tree from ProfilerRoot to check
 * nesting, per-period counts, once-a-second period roll-over and an unmatched end.
 */
#include "core/Profiler.h"
#include "core/Clock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The hand-driven time that both the application clock and the sections read.
double g_now = 0.0;

// The profiler on a hand-driven clock, reset before each case.
class ProfilerTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_now = 0.0;
        // The application clock is hooked too, because Advance and the roll-over checks read time
        // through GetTimeSeconds.
        SetTimeCounterForTests([] { return g_now; });
        SetProfilerClockForTests([] { return g_now; });
        ResetProfilerForTests();
    }
    void TearDown() override {
        ResetProfilerForTests();
        SetProfilerClockForTests(nullptr);
        SetTimeCounterForTests({});
    }

    // One section of the given length, opened and closed at the clock.
    void Section(const char* name, double seconds) {
        ProfileBegin(name);
        m_now += seconds;
        ProfileEnd();
    }
    void Advance(double seconds) {
        m_now += seconds;
        // Moves time with no section open, then reads the application clock at the new time.
        GetTimeSeconds();
    }

    // A reference to g_now, so the fixture's helpers and the capture-free clock lambdas share one
    // time.
    double& m_now = g_now;
};

// Walks a path of names down from the root, recording a test failure that names the step that is
// missing.
ProfileElement& Element(std::vector<std::string> path) {
    ProfileElement* element = &ProfilerRoot();
    for (const std::string& name : path) {
        element = element->FindChild(name);
        if (!element)
            ADD_FAILURE() << "no element " << name;
    }
    return *element;
}

TEST_F(ProfilerTest, NestedSectionsFormATreeTimedOnlyUnderExpandedParents) {
    ProfileBegin("Render");
    m_now += 0.002;
    Section("Text", 0.003);
    ProfileBegin("Text");
    Section("FillBackground", 0.001);
    ProfileEnd();
    ProfileEnd();
    ProfileElement& render = Element({"Render"});
    ProfileElement& text = Element({"Render", "text"});
    ProfileElement& fill = Element({"Render", "Text", "FillBackground"});
    struct Case {
        const char* what;
        ProfileElement& element;
        int calls;
        double seconds;
    };
    // Render sits under the expanded root; its children are counted only once it is expanded.
    const Case cases[] = {
        {"Render", render, 1, 0.006}, {"Text", text, 0, 0.0}, {"FillBackground", fill, 0, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.element.periodCalls, c.calls);
        EXPECT_NEAR(c.element.periodTime, c.seconds, 1e-9);
    }
    EXPECT_EQ(&text, &render.Child("TEXT")) << "names compare without regard to case";
    EXPECT_EQ(fill.Parent(), &text);
    EXPECT_FALSE(text.IsExpanded());
    EXPECT_TRUE(ProfilerRoot().IsExpanded());
}

TEST_F(ProfilerTest, ExpandingAnElementTimesItsChildren) {
    ProfileBegin("Render");
    Section("Text", 0.001);
    ProfileEnd();
    Element({"Render"}).SetExpanded(true);
    ProfileBegin("Render");
    Section("Text", 0.004);
    Section("Text", 0.002);
    ProfileEnd();
    ProfileElement& text = Element({"Render", "Text"});
    EXPECT_EQ(text.periodCalls, 2);
    EXPECT_NEAR(text.periodTime, 0.006, 1e-9);
    EXPECT_NEAR(text.longestCall, 0.004, 1e-9);
    EXPECT_NEAR(text.shortestCall, 0.002, 1e-9);
}

TEST_F(ProfilerTest, PeriodsCloseOnceASecondAndKeepCountsPerSecond) {
    // Three sections of 2 ms in the first second, one of 5 ms in the second.
    for (int i = 0; i < 3; ++i)
        Section("Sleep", 0.002);
    // Only 0.006 s has passed, too soon to close a period; after 0.995 more the clock reads 1.001
    // s, which is also the first period's length.
    EXPECT_FALSE(RollOverProfiler(GetTimeSeconds()));
    Advance(0.995);
    EXPECT_TRUE(RollOverProfiler(GetTimeSeconds()));
    ProfileElement& sleep = Element({"Sleep"});
    struct Figures {
        int lastCalls;
        double lastTime;
        long long totalCalls;
        long long periods;
        int periodCalls;
    };
    auto figures = [&] {
        return Figures{sleep.lastPeriodCalls, sleep.lastPeriodTime, sleep.totalCalls, sleep.periods,
                       sleep.periodCalls};
    };
    Figures first = figures();
    EXPECT_EQ(first.lastCalls, 3);
    EXPECT_NEAR(first.lastTime, 0.006, 1e-9);
    EXPECT_EQ(first.totalCalls, 3);
    EXPECT_EQ(first.periods, 1);
    // Closing a period moves the count into lastPeriodCalls and starts periodCalls again from 0.
    EXPECT_EQ(first.periodCalls, 0);
    EXPECT_NEAR(LastProfilePeriodLength(), 1.001, 1e-9);

    Section("Sleep", 0.005);
    Advance(0.5);
    // The first period closed at 1.001, so the clock has to reach 2.001 before the next one
    // closes; here it reads only 1.506.
    EXPECT_FALSE(RollOverProfiler(GetTimeSeconds())) << "the next period ends a second later";
    Advance(0.6);
    // The clock now reads 2.106, so this period lasted 2.106 - 1.001 = 1.105, and the total time
    // is 0.006 + 0.005 = 0.011.
    EXPECT_TRUE(RollOverProfiler(GetTimeSeconds()));
    Figures second = figures();
    EXPECT_EQ(second.lastCalls, 1);
    EXPECT_NEAR(second.lastTime, 0.005, 1e-9);
    EXPECT_EQ(second.totalCalls, 4);
    EXPECT_EQ(second.periods, 2);
    EXPECT_NEAR(sleep.totalTime, 0.011, 1e-9);
    EXPECT_NEAR(LastProfilePeriodLength(), 1.105, 1e-9);
}

TEST_F(ProfilerTest, ScopedSectionsNestAndEndWithTheirScope) {
    {
        ProfileScope outer("Advance");
        m_now += 0.001;
        {
            ProfileScope inner("DocView");
            m_now += 0.001;
        }
    }
    Section("Advance", 0.001);
    ProfileElement& advance = Element({"Advance"});
    // Ending a scope closes its section just as ProfileEnd does: Advance gets 0.002 from the scope
    // and 0.001 from Section, 0.003 over 2 calls, while DocView is not counted because Advance is
    // not expanded.
    EXPECT_EQ(advance.periodCalls, 2);
    EXPECT_NEAR(advance.periodTime, 0.003, 1e-9);
    EXPECT_EQ(Element({"Advance", "DocView"}).periodCalls, 0);
    // Everything was closed: a new section lands under the root again.
    Section("Sleep", 0.001);
    EXPECT_EQ(Element({"Sleep"}).Parent(), &ProfilerRoot());
}

TEST_F(ProfilerTest, AnEndWithoutABeginStaysAtTheRoot) {
    // The stray end must leave the current position at the root, so the next section is still
    // counted there.
    ProfileEnd();
    Section("Sleep", 0.001);
    EXPECT_EQ(Element({"Sleep"}).periodCalls, 1);
}

} // namespace
