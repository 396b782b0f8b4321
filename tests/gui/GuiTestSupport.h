#pragma once

#include "core/Application.h"
#include "core/Clock.h"
#include "core/WidgetHistory.h"
#include "gui/GuiServices.h"
#include "platform/InputManager.h"
#include "platform/PinnedFonts.h"
#include "platform/Surface.h"

#include <gtest/gtest.h>

#include <memory>

// A headless stage for widget tests: a fresh widget history and input manager, the default GUI
// services, the pinned fonts, a hand-driven application clock and a cleared surface. Input is
// injected as the window would deliver it and published with Frame(), which also does the GUI
// manager's start-of-frame cursor upkeep.
class GuiTest : public ::testing::Test {
protected:
    void SetUp() override {
        PinTestFonts();
        if (!PropFont().IsValid()) {
            ASSERT_TRUE(PropFont().Create("Tahoma", 8, false));
        }
        m_history = std::make_unique<WidgetHistory>();
        g_app.widgetHistory = m_history.get();
        m_input = std::make_unique<InputManager>();
        g_inputManager = m_input.get();
        SetGuiServices(&m_gui);
        SetTimeCounterForTests([this] { return m_now; });
        GetSurface().Resize(320, 240);
    }

    void TearDown() override {
        SetGuiServices(nullptr);
        SetTimeCounterForTests({});
        g_inputManager = nullptr;
        g_app.widgetHistory = nullptr;
    }

    // Publishes the input given since the previous frame.
    void Frame() {
        m_input->Advance();
        m_gui.BeginFrame(m_input->Button(MouseButton::Left).cameUp);
    }
    void MoveMouse(int x, int y) { m_input->OnMouseMove(x, y); }
    void PressLeft() { m_input->OnButton(MouseButton::Left, true); }
    void ReleaseLeft() { m_input->OnButton(MouseButton::Left, false); }
    void Wheel(int notches) { m_input->OnWheel(notches * 120); }
    // The application clock takes at most one second per reading, so a long wait is read in steps.
    void Wait(double seconds) {
        while (seconds > 0) {
            const double step = seconds < 0.5 ? seconds : 0.5;
            m_now += step;
            seconds -= step;
            GetTimeSeconds();
        }
    }

    // A history saved to text and read back, as the next run of the editor would see it.
    std::unique_ptr<WidgetHistory> ReloadedHistory() const {
        auto reloaded = std::make_unique<WidgetHistory>();
        reloaded->LoadText(m_history->SaveText());
        return reloaded;
    }

    uint32_t Pixel(int x, int y) const { return GetSurface().GetPixel(x, y); }
    uint32_t ColourPixel(GuiColour colour) const { return ToPixel(m_gui.GetColour(colour)); }

    DefaultGuiServices m_gui;
    std::unique_ptr<WidgetHistory> m_history;
    std::unique_ptr<InputManager> m_input;
    double m_now = 100.0;
};
