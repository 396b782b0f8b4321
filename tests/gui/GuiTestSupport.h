#pragma once

#include "core/Application.h"
#include "core/Clock.h"
#include "core/WidgetHistory.h"
#include "gui/GuiServices.h"
#include "platform/InputManager.h"
#include "platform/PinnedFonts.h"
#include "platform/ResourceManager.h"
#include "platform/Surface.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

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
        static ResourceManager resources(SCRIVLET_SOURCE_DIR "/data");
        g_resourceManager = &resources;
        GetSurface().Resize(320, 240);
    }

    void TearDown() override {
        SetGuiServices(nullptr);
        SetTimeCounterForTests({});
        g_inputManager = nullptr;
        g_app.widgetHistory = nullptr;
        g_resourceManager = nullptr;
    }

    // Publishes the input given since the previous frame.
    void Frame() {
        m_input->Advance();
        m_gui.BeginFrame(m_input->Button(MouseButton::Left).cameUp);
    }
    void MoveMouse(int x, int y) { m_input->OnMouseMove(x, y); }
    void PressLeft() { m_input->OnButton(MouseButton::Left, true); }
    void ReleaseLeft() { m_input->OnButton(MouseButton::Left, false); }
    // One frame with the mouse moved to (x, y) and the left button pressed or released there.
    void ClickAt(int x, int y) {
        MoveMouse(x, y);
        PressLeft();
        Frame();
    }
    void ReleaseAt(int x, int y) {
        MoveMouse(x, y);
        ReleaseLeft();
        Frame();
    }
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

    // The history as the next run of the editor sees it: saved to its file and loaded afresh.
    std::unique_ptr<WidgetHistory> ReloadedHistory() const {
        TempFolder folder;
        const std::string path = folder / "widget_history.txt";
        m_history->SetPath(path);
        EXPECT_TRUE(m_history->Save());
        auto reloaded = std::make_unique<WidgetHistory>();
        reloaded->SetPath(path);
        EXPECT_TRUE(reloaded->Load());
        return reloaded;
    }

    uint32_t Pixel(int x, int y) const { return GetSurface().GetPixel(x, y); }
    uint32_t ColourPixel(GuiColour colour) const { return ToPixel(m_gui.GetColour(colour)); }

    // The surface as rows of letters, one per pixel, for comparison with a small expected
    // picture: each colour of the legend becomes its letter, any other pixel '?'.
    std::vector<std::string> Picture(int x, int y, int width, int height,
                                     const std::vector<std::pair<char, uint32_t>>& legend) const {
        std::vector<std::string> rows;
        for (int row = y; row < y + height; ++row) {
            std::string line;
            for (int column = x; column < x + width; ++column) {
                char letter = '?';
                for (const auto& [key, pixel] : legend)
                    if (Pixel(column, row) == pixel) {
                        letter = key;
                        break;
                    }
                line += letter;
            }
            rows.push_back(line);
        }
        return rows;
    }

    // How many pixels outside the rectangle differ from the background the surface was filled
    // with.
    int PixelsChangedOutside(int x, int y, int width, int height, uint32_t background) const {
        int changed = 0;
        const Surface& surface = GetSurface();
        for (int row = 0; row < surface.Height(); ++row)
            for (int column = 0; column < surface.Width(); ++column) {
                const bool inside =
                    column >= x && column < x + width && row >= y && row < y + height;
                if (!inside && Pixel(column, row) != background)
                    ++changed;
            }
        return changed;
    }

    DefaultGuiServices m_gui;
    std::unique_ptr<WidgetHistory> m_history;
    std::unique_ptr<InputManager> m_input;
    double m_now = 100.0;
};
