#pragma once

#include "core/PrefsManager.h"
#include "document/Document.h"
#include "document/DocumentEnvironment.h"
#include "gui/GuiTestSupport.h"
#include "syntax/LanguageRegistry.h"
#include "views/DocView.h"

#include <memory>
#include <string>

namespace viewtest {

// Languages as start-up knows them: from the shipped syntax files.
class RegistryEnvironment : public DocumentEnvironment {
public:
    bool LanguageExists(std::string_view name) override {
        return g_app.languageRegistry && g_app.languageRegistry->FindLanguageByName(name);
    }
    std::string LanguageForFile(const std::string& path) override {
        const HighlighterLanguage* language =
            g_app.languageRegistry ? g_app.languageRegistry->FindLanguageForFilename(path)
                                   : nullptr;
        return language ? language->GetName() : std::string();
    }
};

// One view on a headless stage: a cell of 8 x 16 pixels, the view at (kX, kY) sized kWidth x
// kHeight, focused, with the settings store and the shipped languages. Frames are driven by hand:
// input is injected, Step() publishes it and advances the view.
class DocViewTest : public GuiTest {
protected:
    static constexpr int kX = 10;
    static constexpr int kY = 20;
    static constexpr int kWidth = 360;
    static constexpr int kHeight = 256;
    static constexpr int kCW = 8;
    static constexpr int kLH = 16;
    static constexpr int kG = DocView::kGutterWidth;

    void SetUp() override {
        GuiTest::SetUp();
        if (!MainFont().IsValid()) {
            ASSERT_TRUE(MainFont().Create("Courier", 10, true));
        }
        m_prefs = std::make_unique<PrefsManager>();
        g_app.prefsManager = m_prefs.get();
        m_languages = std::make_unique<LanguageRegistry>(
            LoadSyntaxLanguages(SCRIVLET_SOURCE_DIR "/data", m_prefs.get()));
        g_app.languageRegistry = m_languages.get();
        SetDocumentEnvironment(&m_environment);
        g_frameTime = 0.02;
        GetSurface().Resize(400, 300);
        m_view = std::make_unique<DocView>(nullptr);
        m_view->SetCellSize(kCW, kLH);
        m_view->SetRect(kX, kY, kWidth, kHeight);
        m_gui.SetFocus(m_view.get());
    }

    void TearDown() override {
        m_view.reset();
        SetDocumentEnvironment(nullptr);
        g_app.languageRegistry = nullptr;
        g_app.prefsManager = nullptr;
        g_frameTime = 0.0;
        g_keyHeld.fill(0);
        GuiTest::TearDown();
    }

    Document& Doc() { return m_view->GetDocument(); }
    DocumentCursor& Cursor() { return Doc().Cursor(); }

    // The document's text ('\n' between lines), caret at the start, nothing selected.
    void SetText(const std::string& text) {
        Doc().InsertBlock(0, 0, text);
        Cursor() = DocumentCursor{};
    }

    // One frame: the input given since the last one is published and the view advances.
    void Step() {
        Frame();
        m_view->Advance();
    }

    // Surface position of a point px pixels right of the gutter and py below the view's top.
    static int MouseXAt(int px) { return kX + kG + px; }
    static int MouseYAt(int py) { return kY + py; }

    // A single click (a second apart from the previous one, so never a double click).
    void Click(int x, int y) {
        Wait(1.0);
        MoveMouse(x, y);
        PressLeft();
        Step();
        ReleaseLeft();
        Step();
    }

    CommandResult Send(std::string_view command, CommandArgs arguments = std::nullopt) {
        return m_view->ReceiveCommand("test", command, arguments);
    }

    void HoldKey(int code, bool held) {
        if (held)
            m_input->OnKeyDown(code, code == kKeyAlt);
        else
            m_input->OnKeyUp(code, code == kKeyAlt);
    }

    std::unique_ptr<PrefsManager> m_prefs;
    std::unique_ptr<LanguageRegistry> m_languages;
    RegistryEnvironment m_environment;
    std::unique_ptr<DocView> m_view;
};

} // namespace viewtest
