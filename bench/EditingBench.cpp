// editing_bench FILE: loads FILE as a document and times, in its middle, runs of 10,000 caret
// moves sent as "Cursor" commands (Down, Right, WordRight, WordLeft in turn) and typing through
// TypeChar (letters only, and letters with an Enter every 40 characters), then deleting a selection
// of about 1 MB and inserting the same text back (what Cut and Paste do). The settings store is
// installed, so every command reads its settings as it does in the editor. Prints one line.
#include "bench/BenchSupport.h"
#include "core/Application.h"
#include "core/PrefsManager.h"
#include "document/Document.h"
#include "document/DocumentCommands.h"
#include "document/DocumentEditing.h"

#include <cstdio>
#include <string_view>
#include <vector>

namespace {

constexpr int kMoves = 10000;
constexpr int kTyped = 20000;
constexpr int kRuns = 7;

// One run of kMoves caret commands from a line in the middle of the document; seconds in all.
double TimeMoves(Document& document, int line) {
    static constexpr std::string_view kWords[] = {"CursorDown", "CursorRight", "CursorWordRight",
                                                  "CursorWordLeft"};
    DocumentCommands commands(document);
    commands.ReceiveCommand("bench", "SetCursorPos", "x=0 y=" + std::to_string(line));
    const double start = Seconds();
    for (int i = 0; i < kMoves; ++i)
        commands.ReceiveCommand("bench", kWords[i % 4], std::nullopt);
    return Seconds() - start;
}

// Seconds per character typed at the caret, placed in the middle of a line.
double TimeTyping(Document& document, int line, int enterEvery) {
    DocumentCommands(document).ReceiveCommand("bench", "SetCursorPos",
                                              "x=" + std::to_string(document.LineLength(line) / 2) +
                                                  " y=" + std::to_string(line));
    DocumentEditing editing(document);
    const double start = Seconds();
    for (int i = 0; i < kTyped; ++i) {
        const bool enter = enterEvery > 0 && i % enterEvery == enterEvery - 1;
        editing.TypeChar(enter ? '\r' : static_cast<char>('a' + i % 26));
    }
    return (Seconds() - start) / kTyped;
}

// Selects about `bytes` bytes of whole lines from `line`, deletes them and inserts them back at
// the same place; seconds per byte for each.
void TimeBlock(Document& document, int line, int bytes, double* deletePerByte,
               double* insertPerByte) {
    int end = line;
    for (int size = 0; size < bytes && end + 1 < document.LineCount(); ++end)
        size += document.LineLength(end) + 1;
    DocumentCommands commands(document);
    commands.ReceiveCommand("bench", "SetCursorPos", "x=0 y=" + std::to_string(line));
    commands.ReceiveCommand("bench", "SetCursorPos",
                            "x=0 y=" + std::to_string(end) + " select=true");
    const std::string text =
        commands.ReceiveCommand("bench", "GetSelectionBlock", std::nullopt).Text();
    DocumentEditing editing(document);
    double start = Seconds();
    editing.DeleteSelection();
    *deletePerByte = (Seconds() - start) / static_cast<double>(text.size());
    start = Seconds();
    editing.InsertText(text);
    *insertPerByte = (Seconds() - start) / static_cast<double>(text.size());
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: editing_bench FILE\n");
        return 2;
    }
    PrefsManager prefs;
    g_app.prefsManager = &prefs;
    Document document;
    if (!LoadTestFile(document, "editing_bench", argv[1]))
        return 1;
    const int middle = document.LineCount() / 2;
    std::vector<double> moves;
    std::vector<double> letters;
    std::vector<double> lines;
    for (int run = 0; run < kRuns; ++run) {
        moves.push_back(TimeMoves(document, middle + run * 1009));
        letters.push_back(TimeTyping(document, middle + 50000 + run * 1009, 0));
        lines.push_back(TimeTyping(document, middle + 100000 + run * 1009, 40));
    }
    double deletePerByte = 0;
    double insertPerByte = 0;
    TimeBlock(document, middle - 200000, 1000000, &deletePerByte, &insertPerByte);
    std::printf("lines=%d moves_10000_ms=%.3f typing_us_per_char=%.3f "
                "typing_with_enter_us_per_char=%.3f delete_1mb_ms=%.1f insert_1mb_ms=%.1f\n",
                document.LineCount(), Median(moves) * 1e3, Median(letters) * 1e6,
                Median(lines) * 1e6, deletePerByte * 1e9, insertPerByte * 1e9);
    g_app.prefsManager = nullptr;
    return 0;
}
