#pragma once

#include "platform/PrintQueue.h"

#include <string>
#include <vector>

// The user's answer to "where shall this print?".
struct PrinterChoice {
    enum class Kind {
        Printer,   // a queue of the print server: printer
        PdfFile,   // a PDF file the user named: pdfPath
        Cancelled, // the user closed the chooser
        NoPrinter, // nothing to choose from and nobody to ask
    };
    Kind kind = Kind::Cancelled;
    std::string printer;
    std::string pdfPath;
};

// The entry that writes the pages to a PDF file instead of a printer.
inline constexpr const char* kPrintToPdfEntry = "Print to PDF file";

// Asks the user for a printer through zenity's list (the queues, the default first, then "Print
// to PDF file"; a PDF file is then named in zenity's save dialog, suggesting suggestedPdfPath).
// Without zenity the default queue is taken without asking, and NoPrinter is the answer when
// there is none.
PrinterChoice ChoosePrinter(const std::vector<PrintDestination>& destinations,
                            const std::string& suggestedPdfPath);
