#include "app/DocumentWiring.h"
#include "app/FrameLoop.h"
#include "core/Clock.h"
#include "core/CommandSender.h"
#include "document/DocumentEnvironment.h"
#include "gui/GuiServices.h"
#include "gui/ModalDialog.h"
#include "platform/InputManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class Recorder : public CommandReceiver {
public:
    using CommandReceiver::CommandReceiver;
    CommandResult ReceiveCommand(std::string_view, std::string_view command, CommandArgs) override {
        received.push_back(std::string(command));
        return CommandResult::Nothing();
    }
    std::vector<std::string> received;
};

class DocumentWiringTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetTimeCounterForTests([] { return 0.0; });
        ResetFrameLoopForTests();
        CommandSender::ResetForTests();
        CommandSender::RegisterReceiver(&m_documents);
        SetGuiServices(&m_gui);
        InstallDocumentWiring();
    }
    void TearDown() override {
        g_keyPressed[kKeyEscape] = 0;
        SetDocumentEnvironment(nullptr);
        SetGuiServices(nullptr);
        CommandSender::ResetForTests();
        ResetFrameLoopForTests();
        SetTimeCounterForTests({});
    }

    DefaultGuiServices m_gui;
    Recorder m_documents{"DocViewManager"};
};

// A load that runs past 0.2 seconds puts up the progress box and runs whole frames of the editor
// (a queued command is carried out) while it goes on; Escape cancels; the end takes the box down.
TEST_F(DocumentWiringTest, LongLoadsShowTheProgressBoxAndRunFrames) {
    DocumentEnvironment& environment = GetDocumentEnvironment();
    CommandSender::QueueCommand("Ping");
    EXPECT_TRUE(environment.ContinueLoading("/data/big.log", 5, 0.1, false));
    EXPECT_EQ(m_gui.OpenDialog(), nullptr) << "no box for the first 0.2 seconds";
    EXPECT_TRUE(m_documents.received.empty());

    EXPECT_TRUE(environment.ContinueLoading("/data/big.log", 20, 0.25, false));
    const auto* box = dynamic_cast<const ModalDialog*>(m_gui.OpenDialog());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Lines()[0], "Opening '/data/big.log'");
    EXPECT_EQ(box->Progress(), 20);
    EXPECT_EQ(m_documents.received, std::vector<std::string>{"Ping"}) << "a frame ran";

    g_keyPressed[kKeyEscape] = 1;
    EXPECT_FALSE(environment.ContinueLoading("/data/big.log", 30, 0.5, false));
    environment.LoadingEnded("/data/big.log");
    EXPECT_EQ(m_gui.OpenDialog(), nullptr);
}

// With the lines read so far on screen no box comes up, whatever the time; the first call runs a
// frame at once and later ones about every 0.1 s. A box already up when the lines come is taken
// down first (the document ends the box's part of the load before it shows its lines).
TEST_F(DocumentWiringTest, WithTheLinesOnScreenFramesRunWithoutTheBox) {
    DocumentEnvironment& environment = GetDocumentEnvironment();
    struct Call {
        double seconds;
        bool linesShown;
        bool frame; // a frame ran
        bool box;   // the progress box is up afterwards
    };
    const Call calls[] = {
        {0.25, false, true, true},  // a long first line: the box comes up
        {0.30, true, true, false},  // the lines are in: a frame at once, no box
        {0.35, true, false, false}, // too soon for another frame
        {0.41, true, true, false},  {0.45, true, false, false},
        {2.00, true, true, false}, // never a box, however long the load runs
    };
    int index = 0;
    for (const Call& call : calls) {
        SCOPED_TRACE("call " + std::to_string(index++));
        if (call.linesShown && m_gui.OpenDialog() != nullptr)
            environment.LoadingEnded("/data/big.log");
        m_documents.received.clear();
        CommandSender::QueueCommand("Ping");
        EXPECT_TRUE(
            environment.ContinueLoading("/data/big.log", 10, call.seconds, call.linesShown));
        EXPECT_EQ(!m_documents.received.empty(), call.frame);
        EXPECT_EQ(m_gui.OpenDialog() != nullptr, call.box);
        CommandSender::ProcessQueuedCommands();
    }
    g_keyPressed[kKeyEscape] = 1;
    EXPECT_FALSE(environment.ContinueLoading("/data/big.log", 50, 2.01, true)) << "Escape cancels";
    environment.LoadingEnded("/data/big.log");
}

} // namespace
