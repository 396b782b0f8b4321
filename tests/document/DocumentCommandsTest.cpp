// The editing commands that reach the file system or the rest of the editor; the editing itself
// is tested by the case files (EditCaseRunner.cpp).

#include "document/DocumentCommands.h"
#include "document/Document.h"
#include "document/DocumentServices.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>

#include <string>
#include <vector>

namespace {

// Records every text it is shown in one list, with errors prefixed by "error: ", so a test can
// check both the wording and whether it came as an error or as a plain message.
class RecordingServices : public DocumentServices {
public:
    std::vector<std::string> messages;
    void ShowMessage(std::string_view text) override { messages.emplace_back(text); }
    void ShowError(std::string_view text) override {
        messages.push_back("error: " + std::string(text));
    }
};

class DocumentCommandsTest : public testing::Test {
protected:
    // m_services is declared before m_previous, so it is built before its address is installed
    // here; the destructor puts the earlier services back, which undoes a test that installs
    // nullptr.
    DocumentCommandsTest() : m_previous(SetDocumentServices(&m_services)) {}
    ~DocumentCommandsTest() override { SetDocumentServices(m_previous); }

    // Makes a new DocumentCommands on each call; tests that send several commands to one commands
    // object build it themselves.
    CommandResult Send(Document& document, std::string_view command) {
        return DocumentCommands(document).ReceiveCommand("test", command, std::nullopt);
    }

    RecordingServices m_services;
    DocumentServices* m_previous;
    TempFolder m_folder;
};

// Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the file-type
// bits; if stat fails, the zeroed info gives 0.
mode_t ModeOf(const std::string& path) {
    struct stat info {};
    stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

TEST_F(DocumentCommandsTest, MakeWritableSetsOnlyTheOwnerWriteBit) {
    const std::string path = m_folder.Write("locked.txt", "text\n");
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    Document document;
    ASSERT_TRUE(document.Load(path));
    ASSERT_TRUE(document.IsReadOnly());

    // From 0444 only the owner write bit 0200 is added, giving 0644, not a write bit for everyone.
    EXPECT_TRUE(Send(document, "MakeWritable").IsNothing());

    EXPECT_EQ(ModeOf(path), 0644u);
    EXPECT_FALSE(document.IsReadOnly());
    EXPECT_EQ(m_services.messages, std::vector<std::string>{"File is now writable"});
}

TEST_F(DocumentCommandsTest, MakeWritableOfAVanishedFileKeepsTheFlag) {
    const std::string path = m_folder.Write("gone.txt", "text\n");
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    Document document;
    ASSERT_TRUE(document.Load(path));
    // The file is removed after loading, so making it writable fails; the read-only flag stays and
    // the failure is reported as an error.
    ASSERT_EQ(std::remove(path.c_str()), 0);

    Send(document, "MakeWritable");

    EXPECT_TRUE(document.IsReadOnly());
    EXPECT_EQ(m_services.messages, std::vector<std::string>{"error: Couldn't make file writable"});
}

TEST_F(DocumentCommandsTest, WithoutInstalledServicesTheClipboardIsEmptyAndCutKeepsTheText) {
    // With no services the clipboard gives nothing: Cut leaves "abc", and Paste replaces the
    // still-selected text with that empty text, leaving an empty line.
    SetDocumentServices(nullptr);
    Document document;
    for (const char c : std::string("abc"))
        document.InsertNoUndo(document.LineLength(0), 0, c);
    DocumentCommands commands(document);
    commands.ReceiveCommand("test", "SelectAll", std::nullopt);

    commands.ReceiveCommand("test", "Cut", std::nullopt);
    EXPECT_EQ(document.GetLine(0), "abc");
    commands.ReceiveCommand("test", "Paste", std::nullopt);
    EXPECT_EQ(document.GetLine(0), "");
}

TEST_F(DocumentCommandsTest, SaveWritesTheEditedText) {
    const std::string path = m_folder.Write("saved.txt", "one\ntwo\n");
    Document document;
    ASSERT_TRUE(document.Load(path));
    DocumentCommands commands(document);
    commands.ReceiveCommand("test", "CursorDown", std::nullopt);
    commands.ReceiveCommand("test", "Insert", "2 ");
    ASSERT_TRUE(document.IsModified());

    EXPECT_TRUE(commands.ReceiveCommand("test", "Save", std::nullopt).IsNothing());

    EXPECT_EQ(ReadTestFile(path), "one\n2 two\n");
    EXPECT_FALSE(document.IsModified());
}

TEST_F(DocumentCommandsTest, ASelectionWhoseAnchorLineWasRemovedEndsAtTheLastLine) {
    Document document;
    // Each character is appended to the current last line; a line feed starts a new one, giving
    // "ab", "cd", "ef".
    for (const char c : std::string("ab\ncd\nef"))
        document.InsertNoUndo(document.LineLength(document.LineCount() - 1),
                              document.LineCount() - 1, c);
    DocumentCommands commands(document);
    commands.ReceiveCommand("test", "SetCursorPos", "x=1 y=2");
    commands.ReceiveCommand("test", "SetCursorPos", "x=1 y=0 select=true");
    // Another part of the editor joins the last two lines behind the commands' back, so the
    // anchor's line is gone.
    document.Delete(2, 1);

    EXPECT_EQ(commands.ReceiveCommand("test", "GetSelectionBlock", std::nullopt).Text(), "b\r\nc");
    commands.ReceiveCommand("test", "DeleteSelection", std::nullopt);
    EXPECT_EQ(document.LineCount(), 1);
    EXPECT_EQ(document.GetLine(0), "adef");
}

} // namespace
