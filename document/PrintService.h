#pragma once

#include "core/TextEncoding.h"

#include <string>
#include <string_view>

// What the "Print" command of a document needs from the printing built above the document
// model: a job that takes the document's lines one by one and is sent at its end.
//
// The application installs its own at start-up. Until then (and in tests that install none) the
// default below has no printer: every job fails to start with kNoPrinter.
class PrintService {
public:
    // Codes of BeginPrintJob and EndPrintJob: 0 when all went well, kCancelled when the user
    // cancelled, any other code an error that PrintErrorText describes.
    static constexpr int kCancelled = 2;
    static constexpr int kNoPrinter = 3;

    virtual ~PrintService() = default;

    // Asks where to print and opens the job, named jobName, for a document of lineCount lines
    // whose bytes are read in the given encoding.
    virtual int BeginPrintJob(const std::string& jobName, int lineCount, TextEncoding encoding);
    // Lays out the next line of the document with tabs of tabSize columns. False when the job
    // should stop (the user cancelled it): the caller then calls CancelPrintJob.
    virtual bool PrintLine(std::string_view line, int tabSize);
    // Ends the job and sends it; what became of it.
    virtual int EndPrintJob();
    // Drops the job, sending nothing.
    virtual void CancelPrintJob();
    // The reason shown after "Print error: " for a code of the last job.
    virtual std::string PrintErrorText(int code);
};

// The installed print service, or the default.
PrintService& GetPrintService();
// Installs a print service (not owned; null restores the default). Returns the previous one.
PrintService* SetPrintService(PrintService* service);
