#pragma once

// What the printing tests share: a document printed through its "Print" command with a Printer
// installed, the status messages it gave, and the pages of a PDF read back with pdftotext.

#include "auxiliary/Printer.h"
#include "document/Document.h"
#include "document/DocumentCommands.h"
#include "document/DocumentServices.h"
#include "document/PrintService.h"
#include "support/TempFolder.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace printtest {

// The printing font comes from the DejaVu faces only, so the tests see the same metrics
// everywhere. Must run before fontconfig's first use.
inline void PinPrintFonts() {
    setenv("FONTCONFIG_FILE", SCRIVLET_SOURCE_DIR "/tests/platform/fonts.conf", 1);
}

// The status bar's messages, as "message: ..." and "error: ...".
class RecordedStatus : public DocumentServices {
public:
    std::vector<std::string> messages;
    void ShowMessage(std::string_view text) override {
        messages.push_back("message: " + std::string(text));
    }
    void ShowError(std::string_view text) override {
        messages.push_back("error: " + std::string(text));
    }
};

// Installs a printer and a status bar for as long as it lives.
class InstalledPrinter {
public:
    InstalledPrinter() {
        m_previousServices = SetDocumentServices(&status);
        m_previousPrinter = SetPrintService(&printer);
    }
    ~InstalledPrinter() {
        SetPrintService(m_previousPrinter);
        SetDocumentServices(m_previousServices);
    }
    InstalledPrinter(const InstalledPrinter&) = delete;
    InstalledPrinter& operator=(const InstalledPrinter&) = delete;

    // Sends "Print" to the document and returns the status messages it gave.
    std::vector<std::string> Print(Document& document) {
        status.messages.clear();
        DocumentCommands(document).ReceiveCommand("test", "Print", CommandArgs(std::nullopt));
        return status.messages;
    }

    Printer printer;
    RecordedStatus status;

private:
    DocumentServices* m_previousServices = nullptr;
    PrintService* m_previousPrinter = nullptr;
};

// Runs a shell command and returns what it printed.
inline std::string CommandOutput(const std::string& command) {
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t count = 0;
        while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            output.append(buffer, count);
        pclose(pipe);
    }
    return output;
}

// Collapses every run of blanks into one and trims the ends, since the text a PDF gives back
// has its own idea of spacing.
inline std::string Squeezed(std::string_view text) {
    std::string out;
    for (const char c : text) {
        const bool blank = c == ' ' || c == '\t';
        if (blank && (out.empty() || out.back() == ' '))
            continue;
        out.push_back(blank ? ' ' : c);
    }
    if (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

// The non-blank text lines of each page of a PDF (UTF-8), squeezed.
inline std::vector<std::vector<std::string>> PdfPages(const std::string& path) {
    const std::string text = CommandOutput("pdftotext -layout -enc UTF-8 '" + path + "' -");
    std::vector<std::vector<std::string>> pages(1);
    std::string line;
    for (const char c : text) {
        if (c == '\f') {
            if (!line.empty() && !Squeezed(line).empty())
                pages.back().push_back(Squeezed(line));
            line.clear();
            pages.emplace_back();
        } else if (c == '\n') {
            if (!Squeezed(line).empty())
                pages.back().push_back(Squeezed(line));
            line.clear();
        } else {
            line.push_back(c);
        }
    }
    if (!Squeezed(line).empty())
        pages.back().push_back(Squeezed(line));
    // pdftotext ends the last page with a form feed too.
    if (pages.size() > 1 && pages.back().empty())
        pages.pop_back();
    return pages;
}

// "Title:", "Pages:", "Page size:" ... of a PDF as pdfinfo reports them.
inline std::string PdfInfo(const std::string& path, const std::string& field) {
    const std::string info = CommandOutput("pdfinfo '" + path + "'");
    const size_t at = info.find(field + ":");
    if (at == std::string::npos)
        return {};
    const size_t start = info.find_first_not_of(' ', at + field.size() + 1);
    return info.substr(start, info.find('\n', start) - start);
}

} // namespace printtest
