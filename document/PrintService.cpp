/*
 * Keeps a pointer to the installed print service, which it does not own, and a fallback whose jobs
 * never start: BeginPrintJob answers kNoPrinter, and the error text for that code says no default
 * printer was found.
 */
#include "document/PrintService.h"

namespace {

PrintService* g_installedPrintService = nullptr;

} // namespace

PrintService& GetPrintService() {
    static PrintService fallback;
    // The fallback is made on first use and stays, so installing null brings it back.
    return g_installedPrintService != nullptr ? *g_installedPrintService : fallback;
}

PrintService* SetPrintService(PrintService* service) {
    PrintService* previous = g_installedPrintService;
    g_installedPrintService = service;
    return previous;
}

int PrintService::BeginPrintJob(const std::string&, int, TextEncoding) {
    return kNoPrinter;
}

bool PrintService::PrintLine(std::string_view, int) {
    return true;
}

int PrintService::EndPrintJob() {
    return 0;
}

void PrintService::CancelPrintJob() {}

std::string PrintService::PrintErrorText(int code) {
    return code == kNoPrinter ? "No default printer found" : "No error";
}
