#pragma once

#include "auxiliary/PageLayout.h"
#include "document/PrintService.h"
#include "platform/PrintCanvas.h"
#include "platform/PrinterChooser.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class AtomicFileWriter;
class PrintProgress;

// The editor's printing: asks where to print (a printer queue or a PDF file), lays the document
// out in pages (PageLayout) drawn as PDF in an 8-point fixed-pitch font, and at the job's end
// hands the pages to the print server or writes the file. One job at a time.
//
// When the environment variable SCRIVLET_PRINT_TO_FILE names a file, every job goes to that PDF
// file without asking (tests read the pages back with pdftotext).
class Printer : public PrintService {
public:
    // The result codes of a job, as PrintErrorName names them.
    enum Code : int {
        kOk = 0,
        kAlreadyInProgress = 1,
        kUserCancelled = 2,
        kNoDefaultPrinter = 3,
        kNoDeviceContext = 4,
        kCouldNotStartJob = 5,
        kCouldNotStartPage = 6,
        kCouldNotSendJob = 7,
    };
    static std::string PrintErrorName(int code);

    // Asks the user for the destination, given the queues and a suggested PDF file name.
    using Chooser = std::function<PrinterChoice(const std::vector<PrintDestination>&,
                                                const std::string& suggestedPdfPath)>;

    Printer();
    ~Printer() override;
    Printer(const Printer&) = delete;
    Printer& operator=(const Printer&) = delete;

    // Replaces zenity's chooser (tests, or the editor's own dialog once it exists).
    void SetChooser(Chooser chooser) { m_chooser = std::move(chooser); }
    // The watcher of the next jobs (not owned; null for none).
    void SetProgress(PrintProgress* progress) { m_progress = progress; }

    int BeginPrintJob(const std::string& jobName, int lineCount, TextEncoding encoding) override;
    bool PrintLine(std::string_view line, int tabSize) override;
    int EndPrintJob() override;
    void CancelPrintJob() override;
    // The code's name, with the reason the last job gave for it when there is one.
    std::string PrintErrorText(int code) override;

    bool JobInProgress() const { return m_job != nullptr; }
    // The pages of the job in progress, or of the last one (none before the first job).
    const PageLayout* Layout() const { return m_layout.get(); }

private:
    struct Job;
    int Fail(int code, std::string reason);
    void DrawFinishedPages(bool all);
    void EndJob();

    Chooser m_chooser;
    PrintProgress* m_progress = nullptr;
    std::unique_ptr<Job> m_job;
    std::unique_ptr<PageLayout> m_layout;
    std::string m_lastReason;
};
