#pragma once

#include "platform/PrintCanvas.h"

#include <string>
#include <string_view>
#include <vector>

// A printer queue of the print server (CUPS), with the paper its default media is cut to.
struct PrintDestination {
    std::string name;
    std::string description;
    bool isDefault = false;
    PaperSize paper;
};

// The print server's queues, the default one first, then in the server's order. Empty when there
// is no server or no queue. The server is looked up afresh (CUPS_SERVER, client.conf) each time.
// CUPS itself is loaded by the first call; when it cannot be, the list is empty and problem (when
// given) says why.
std::vector<PrintDestination> ListPrintDestinations(std::string* problem = nullptr);

// What became of a job handed to the server: its number, or 0 and the reason it failed.
struct PrintJobResult {
    int jobId = 0;
    std::string error;
    bool Sent() const { return jobId > 0 && error.empty(); }
};

// Sends a PDF document to a queue as one job titled title. The job is created, the bytes streamed
// into it and the document closed; when any step fails, or the queue turns out stopped so that
// the job would wait indefinitely, the job is cancelled and the reason returned: no job stays
// behind after a failure.
PrintJobResult SendPdfToPrinter(const std::string& printer, std::string_view pdf,
                                const std::string& title);
