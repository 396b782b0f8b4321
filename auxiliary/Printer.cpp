/*
 * Runs one print job at a time. BeginPrintJob picks a destination and opens a PDF canvas whose
 * bytes go to an atomic file writer or to an in-memory buffer. It also makes a PageLayout from the
 * canvas's font measures. PrintLine lays out each line, draws pages once a later page has begun,
 * and reports progress. EndPrintJob draws the rest, closes the canvas, and then commits the file
 * or sends the buffer to the queue; every ending goes through EndJob.
 */
#include "auxiliary/Printer.h"

#include "auxiliary/PrintProgress.h"
#include "core/AtomicFileWriter.h"

#include <cstdlib>

namespace {

constexpr const char* kPrintToFileVariable = "SCRIVLET_PRINT_TO_FILE";
constexpr const char* kPrintFace = "Courier";
constexpr double kPrintPointSize = 8;

// The paper of the default queue, else A4.
PaperSize DefaultPaper(const std::vector<PrintDestination>& destinations) {
    // Only the first destination is checked for being the default; an empty list, or any other
    // first entry, gives A4.
    if (!destinations.empty() && destinations.front().isDefault)
        return destinations.front().paper;
    return A4Paper();
}

} // namespace

// An open job: where its pages go and how far it has come.
struct Printer::Job {
    std::string name;
    int lineCount = 0;
    TextEncoding encoding = TextEncoding::EightBit;
    std::optional<std::string> printer; // a queue, or else the PDF file below
    std::unique_ptr<AtomicFileWriter> file;
    std::string pdf; // the pages for the queue
    PrintCanvas canvas;
    size_t pagesDrawn = 0;
    int linesAtLastReport = 0;
};

std::string Printer::PrintErrorName(int code) {
    switch (code) {
    case kAlreadyInProgress:
        return "Print already in progress";
    case kUserCancelled:
        return "User canceled";
    case kNoDefaultPrinter:
        return "No default printer found";
    case kNoDeviceContext:
        return "Could not create printer device context";
    case kCouldNotStartJob:
        return "Could not start print job";
    case kCouldNotStartPage:
        return "Could not start page";
    case kCouldNotSendJob:
        return "Could not send print job";
    default:
        return "No error";
    }
}

Printer::Printer() : m_chooser(ChoosePrinter) {}

Printer::~Printer() {
    if (m_job)
        CancelPrintJob();
}

// Records the reason that PrintErrorText appends and passes the code through, so each failure
// reads as one return statement.
int Printer::Fail(int code, std::string reason) {
    m_lastReason = std::move(reason);
    return code;
}

std::string Printer::PrintErrorText(int code) {
    const std::string name = PrintErrorName(code);
    return m_lastReason.empty() ? name : name + ": " + m_lastReason;
}

int Printer::BeginPrintJob(const std::string& jobName, int lineCount, TextEncoding encoding) {
    // Cleared first, so a reason from an earlier job never trails a new code; kAlreadyInProgress
    // and kUserCancelled leave it empty.
    m_lastReason.clear();
    if (m_job)
        return kAlreadyInProgress;
    auto job = std::make_unique<Job>();
    job->name = jobName;
    job->lineCount = lineCount;

    const char* fileTarget = std::getenv(kPrintToFileVariable);
    std::string serverProblem;
    const std::vector<PrintDestination> destinations = ListPrintDestinations(&serverProblem);
    PrinterChoice choice;
    if (fileTarget != nullptr && *fileTarget != '\0')
        choice = {PrinterChoice::Kind::PdfFile, {}, fileTarget};
    else
        choice = m_chooser(destinations, jobName + ".pdf");
    PaperSize paper = DefaultPaper(destinations);
    switch (choice.kind) {
    case PrinterChoice::Kind::Cancelled:
        return kUserCancelled;
    case PrinterChoice::Kind::NoPrinter:
        return Fail(kNoDefaultPrinter, serverProblem);
    case PrinterChoice::Kind::Printer:
        job->printer = choice.printer;
        // The chosen queue's paper is used when the queue is listed; otherwise the paper from
        // DefaultPaper stays.
        for (const PrintDestination& destination : destinations) {
            if (destination.name == choice.printer)
                paper = destination.paper;
        }
        break;
    case PrinterChoice::Kind::PdfFile:
        job->file = std::make_unique<AtomicFileWriter>(choice.pdfPath);
        if (!job->file->Ok())
            return Fail(kCouldNotStartJob,
                        "cannot write " + choice.pdfPath + ": " + job->file->Error());
        break;
    }

    // The sink holds the Job by reference; the Job lives on the heap, so moving the unique_ptr
    // into m_job keeps that reference valid for as long as the canvas inside it.
    Job& open = *job;
    PrintCanvas::Sink sink = [&open](std::string_view bytes) {
        if (open.file)
            return open.file->Write(bytes);
        open.pdf.append(bytes);
        return true;
    };
    if (!open.canvas.Open(std::move(sink), paper, jobName, kPrintFace, kPrintPointSize))
        return Fail(kNoDeviceContext, open.canvas.Error());
    open.encoding = encoding;
    // Replaced only once every check has passed, so a failed begin leaves the previous job's pages
    // readable through Layout().
    m_layout = std::make_unique<PageLayout>(
        PageMetrics{paper.width, paper.height, open.canvas.CharWidth(), open.canvas.LineHeight()},
        encoding);
    m_job = std::move(job);
    if (m_progress != nullptr)
        m_progress->PrintingStarted(jobName);
    return kOk;
}

void Printer::DrawFinishedPages(bool all) {
    const std::vector<PrintPage>& pages = m_layout->Pages();
    // While printing, the last page may still receive rows, so it is held back; there is always at
    // least one page, so the subtraction cannot wrap.
    const size_t finished = all ? pages.size() : pages.size() - 1;
    for (; m_job->pagesDrawn < finished; ++m_job->pagesDrawn) {
        for (const PrintRow& row : pages[m_job->pagesDrawn].rows)
            m_job->canvas.DrawText(row.x, row.y, row.text, m_job->encoding);
        m_job->canvas.EndPage();
    }
}

bool Printer::PrintLine(std::string_view line, int tabSize) {
    if (!m_job)
        return false;
    const size_t pagesBefore = m_layout->Pages().size();
    m_layout->AddLine(line, tabSize);
    DrawFinishedPages(false);
    const int lines = m_layout->LinesAdded();
    // A changed page count means AddLine started a page and finished the one before, so a report
    // is due even between kLinesBetweenCalls steps.
    const bool pageFinished = m_layout->Pages().size() != pagesBefore;
    if (m_progress == nullptr ||
        (!pageFinished && lines - m_job->linesAtLastReport < PrintProgress::kLinesBetweenCalls))
        return true;
    m_job->linesAtLastReport = lines;
    return m_progress->ContinuePrinting(lines, m_job->lineCount);
}

int Printer::EndPrintJob() {
    if (!m_job)
        return kOk;
    DrawFinishedPages(true);
    int code = kOk;
    // The file is committed or the buffered PDF sent only after Close succeeds; on failure neither
    // happens and the writer is dropped uncommitted.
    if (!m_job->canvas.Close()) {
        code = Fail(kCouldNotSendJob, m_job->canvas.Error());
    } else if (m_job->file) {
        if (!m_job->file->Commit())
            code = Fail(kCouldNotSendJob,
                        "cannot write " + m_job->file->Path() + ": " + m_job->file->Error());
    } else {
        const PrintJobResult sent = SendPdfToPrinter(*m_job->printer, m_job->pdf, m_job->name);
        if (!sent.Sent())
            code = Fail(kCouldNotSendJob, sent.error);
    }
    EndJob();
    return code;
}

void Printer::CancelPrintJob() {
    if (!m_job)
        return;
    // Nothing is committed or sent here; dropping the job discards the buffer and the uncommitted
    // writer.
    m_job->canvas.Abandon();
    EndJob();
}

void Printer::EndJob() {
    // An uncommitted file writer removes its temporary file and leaves the target alone.
    m_job.reset();
    if (m_progress != nullptr)
        m_progress->PrintingEnded();
}
