#pragma once

// Helpers shared by the document tests: documents made from text, a record of
// message boxes, and a listener that writes down what it hears.

#include "core/ErrorReport.h"
#include "core/MessageBox.h"
#include "document/Document.h"
#include "document/LineNumberListener.h"
#include "support/TempFolder.h"
#include "tests/document/DocumentText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace doctest {

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Builds a document holding `text` ('\n' between lines) by loading it from a file, so that it
// starts as a freshly opened file does: unmodified, no undo records.
inline void LoadText(Document& document, const std::string& text) {
    TempFolder folder;
    WriteBytes(folder / "text.txt", text);
    ASSERT_TRUE(document.Load((folder / "text.txt")));
}

struct ShownBox {
    std::string title;
    std::string text;
};

// Records every message box (answering No / OK) for the life of the object, and lets serious
// errors be shown again even after an earlier test declined one.
class MessageBoxRecorder {
public:
    MessageBoxRecorder() {
        g_ignoreSeriousErrors = false;
        m_previous = SetMessageBoxFunction(
            [this](std::string_view title, std::string_view text, MessageBoxKind kind) {
                boxes.push_back({std::string(title), std::string(text)});
                return kind == MessageBoxKind::YesNo ? MessageBoxAnswer::No : MessageBoxAnswer::Ok;
            });
    }
    ~MessageBoxRecorder() {
        SetMessageBoxFunction(m_previous);
        g_ignoreSeriousErrors = false;
    }
    std::vector<ShownBox> boxes;

private:
    MessageBoxFunction m_previous;
};

class RecordingListener : public LineNumberListener {
public:
    RecordingListener() { AddLineListener(this); }
    ~RecordingListener() override { RemoveLineListener(this); }
    void OnLineDeleted(const std::string& path, int line) override {
        heard.push_back("deleted " + path + " " + std::to_string(line));
    }
    void OnLineInserted(const std::string& path, int line) override {
        heard.push_back("inserted " + path + " " + std::to_string(line));
    }
    std::vector<std::string> heard;
};

} // namespace doctest
