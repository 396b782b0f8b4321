#pragma once

#include "search/ResultsSink.h"
#include "views/TextViewer.h"

#include <string>
#include <vector>

// The "SearchResultsView": the lines a search in files writes, each maybe naming a file and a
// line in it. "ShowResult" (or a double click) opens the file of the cursor's line at that line;
// "NextResult" walks on to the next line that names one, wrapping at the end. Otherwise it is a
// read-only text viewer.
class ResultsView : public TextViewer, public ResultsSink {
public:
    static constexpr std::string_view kModifiedQuestion =
        "Search result found in file that is already open and has been modified since it was "
        "saved.\n\nDo you want to abandon your changes and reload from disk?";

    explicit ResultsView(Widget* parent);

    // ResultsSink. AddLine stores the text with every run of spaces and tabs as one space and
    // without carriage returns and line feeds; lines of one file share one entry of the file
    // table (paths compared without regard to case). The view holds UTF-8: a text that is valid
    // UTF-8 is kept, any other (a file name of other bytes) is read as 8-bit and converted, so
    // whoever writes the line of an 8-bit file converts it first.
    void Clear() override;
    void AddLine(std::string_view text, const std::string* path = nullptr, int line = -1) override;
    void CursorToTop() override;

    // The file of a line ("" for none) and its 0-based line in that file (-1 for none).
    const std::string& FileOf(int index) const;
    int ResultLineOf(int index) const { return m_records[static_cast<size_t>(index)].line; }
    int FileCount() const { return static_cast<int>(m_files.size()); }

    // Opens the line's file at its line (nothing for a line without a file).
    void ShowResult(int index);
    // The next line with a line number after the cursor's, wrapping; nothing when there is none.
    void NextResult();

    // "InsertLine" (a line for file "a", line 1), "ShowResult", "NextResult", and the viewer's.
    CommandResult ReceiveCommand(std::string_view sender, std::string_view command,
                                 CommandArgs arguments) override;

protected:
    void OnDoubleClick(int row) override;

private:
    struct Record {
        int file = -1;
        int line = -1;
    };

    std::vector<Record> m_records{Record{}};
    std::vector<std::string> m_files;
};
