/*
 * Lists the CUPS print queues and sends a finished PDF to one of them, with libcups loaded on
 * first use. Both public functions call LoadCups first; that sets g_cups, which every helper and
 * deleter calls through. A job is sent in a fixed order: the queue is checked, the job is created,
 * the document is streamed in chunks and finished, and the queue is checked again. Any failure
 * after the job exists cancels it.
 */
#include "platform/PrintQueue.h"

#include "platform/SharedLibrary.h"

#include <cups/cups.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

// CUPS's functions, from libcups.so.2 loaded when printing first asks for the queues: CUPS brings
// Kerberos, GnuTLS and Avahi with it, which the editor would otherwise load at every start.
struct CupsApi {
    // Each pointer has the type of the CUPS function it names, and Bind fills it in LoadCups.
    decltype(&::cupsCancelJob2) CancelJob2 = nullptr;
    decltype(&::cupsCopyDestInfo) CopyDestInfo = nullptr;
    decltype(&::cupsCreateJob) CreateJob = nullptr;
    decltype(&::cupsFinishDocument) FinishDocument = nullptr;
    decltype(&::cupsFreeDestInfo) FreeDestInfo = nullptr;
    decltype(&::cupsFreeDests) FreeDests = nullptr;
    decltype(&::cupsGetDestMediaDefault) GetDestMediaDefault = nullptr;
    decltype(&::cupsGetDests2) GetDests2 = nullptr;
    decltype(&::cupsGetNamedDest) GetNamedDest = nullptr;
    decltype(&::cupsGetOption) GetOption = nullptr;
    decltype(&::cupsLastErrorString) LastErrorString = nullptr;
    decltype(&::cupsSetServer) SetServer = nullptr;
    decltype(&::cupsStartDocument) StartDocument = nullptr;
    decltype(&::cupsWriteRequestData) WriteRequestData = nullptr;
};

// Set by the first successful LoadCups; every other use follows one.
const CupsApi* g_cups = nullptr;

// False, with the reason, when the library or one of its functions is missing.
bool LoadCups(std::string& error) {
    // These statics are set up once per process, so a failed load is reported again on each call
    // and is never retried. g_cups is assigned only on success.
    static SharedLibrary library("libcups.so.2");
    static const CupsApi loaded = [] {
        CupsApi api;
        library.Bind(api.CancelJob2, "cupsCancelJob2");
        library.Bind(api.CopyDestInfo, "cupsCopyDestInfo");
        library.Bind(api.CreateJob, "cupsCreateJob");
        library.Bind(api.FinishDocument, "cupsFinishDocument");
        library.Bind(api.FreeDestInfo, "cupsFreeDestInfo");
        library.Bind(api.FreeDests, "cupsFreeDests");
        library.Bind(api.GetDestMediaDefault, "cupsGetDestMediaDefault");
        library.Bind(api.GetDests2, "cupsGetDests2");
        library.Bind(api.GetNamedDest, "cupsGetNamedDest");
        library.Bind(api.GetOption, "cupsGetOption");
        library.Bind(api.LastErrorString, "cupsLastErrorString");
        library.Bind(api.SetServer, "cupsSetServer");
        library.Bind(api.StartDocument, "cupsStartDocument");
        library.Bind(api.WriteRequestData, "cupsWriteRequestData");
        return api;
    }();
    static const bool complete = library.IsOpen() && library.Error().empty();
    if (!complete) {
        error = "CUPS, which sends jobs to printers, could not be loaded (" + library.Error() +
                "; Debian's package libcups2 provides it)";
        return false;
    }
    g_cups = &loaded;
    return true;
}

// cupsFreeDests needs the count of the array, so the deleter carries the count returned by
// GetDests2. DestDeleter frees the single destination that GetNamedDest returns.
struct DestsDeleter {
    int count = 0;
    void operator()(cups_dest_t* dests) const { g_cups->FreeDests(count, dests); }
};
struct DestInfoDeleter {
    void operator()(cups_dinfo_t* info) const { g_cups->FreeDestInfo(info); }
};
struct DestDeleter {
    void operator()(cups_dest_t* dest) const { g_cups->FreeDests(1, dest); }
};

// One point is 1/72 inch, or 2540/72 hundredths of a millimetre. A4's width of 21000 hundredths of
// a millimetre gives 21000 * 72 / 2540 = 595.28 points.
constexpr double kPointsPerHundredthMm = 72.0 / 2540.0;

// The paper of the queue's default media; A4 when the queue does not say.
PaperSize DefaultPaper(cups_dest_t* dest) {
    std::unique_ptr<cups_dinfo_t, DestInfoDeleter> info(
        g_cups->CopyDestInfo(CUPS_HTTP_DEFAULT, dest));
    cups_size_t size{};
    // A4 is returned when the queue's details are missing, when the media query fails, or when
    // either side is zero or less.
    if (info && g_cups->GetDestMediaDefault(CUPS_HTTP_DEFAULT, dest, info.get(), 0, &size) &&
        size.width > 0 && size.length > 0) {
        return {size.media, size.width * kPointsPerHundredthMm,
                size.length * kPointsPerHundredthMm};
    }
    return A4Paper();
}

std::string LastCupsError(const char* what) {
    const char* reason = g_cups->LastErrorString();
    // Gives "what: reason", or just "what" when CUPS has no reason text.
    return std::string(what) + (reason && *reason ? std::string(": ") + reason : std::string());
}

// The reason a queue cannot take a job now, or "" when it can.
std::string QueueProblem(const std::string& printer) {
    // A missing printer-state or printer-is-accepting-jobs option counts as no problem. For
    // example, a stopped queue whose message is "Paused" gives "printer X is stopped (Paused)".
    std::unique_ptr<cups_dest_t, DestDeleter> dest(
        g_cups->GetNamedDest(CUPS_HTTP_DEFAULT, printer.c_str(), nullptr));
    if (!dest)
        return "printer " + printer + " not found";
    const char* state = g_cups->GetOption("printer-state", dest->num_options, dest->options);
    if (state && std::atoi(state) == IPP_PSTATE_STOPPED) {
        const char* message =
            g_cups->GetOption("printer-state-message", dest->num_options, dest->options);
        return "printer " + printer + " is stopped" +
               (message && *message ? std::string(" (") + message + ")" : std::string());
    }
    const char* accepting =
        g_cups->GetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    if (accepting && std::string_view(accepting) == "false")
        return "printer " + printer + " is not accepting jobs";
    return {};
}

} // namespace

std::vector<PrintDestination> ListPrintDestinations(std::string* problem) {
    std::string error;
    // The reason goes to problem only when the caller passed somewhere to put it. The caller then
    // gets an empty list.
    if (!LoadCups(error)) {
        if (problem)
            *problem = error;
        return {};
    }
    // Each listing (one per job) asks the environment and client.conf afresh which server to use
    // and drops the connection of an earlier job, so a server that moved or restarted is found.
    g_cups->SetServer(nullptr);
    cups_dest_t* raw = nullptr;
    const int count = g_cups->GetDests2(CUPS_HTTP_DEFAULT, &raw);
    std::unique_ptr<cups_dest_t, DestsDeleter> dests(raw, DestsDeleter{count});
    std::vector<PrintDestination> destinations;
    for (int i = 0; i < count; ++i) {
        cups_dest_t& dest = raw[i];
        // Entries with an instance name are skipped, so each queue appears once.
        if (dest.instance != nullptr)
            continue;
        PrintDestination destination;
        destination.name = dest.name;
        const char* info = g_cups->GetOption("printer-info", dest.num_options, dest.options);
        destination.description = info ? info : "";
        destination.isDefault = dest.is_default != 0;
        destination.paper = DefaultPaper(&dest);
        // The default queue is moved to the front of the list.
        if (destination.isDefault)
            destinations.insert(destinations.begin(), std::move(destination));
        else
            destinations.push_back(std::move(destination));
    }
    return destinations;
}

PrintJobResult SendPdfToPrinter(const std::string& printer, std::string_view pdf,
                                const std::string& title) {
    PrintJobResult result;
    // Success is an empty error. jobId is set only at the very end, once every step has worked.
    if (!LoadCups(result.error))
        return result;
    result.error = QueueProblem(printer);
    if (!result.error.empty())
        return result;

    const int jobId =
        g_cups->CreateJob(CUPS_HTTP_DEFAULT, printer.c_str(), title.c_str(), 0, nullptr);
    if (jobId <= 0) {
        result.error = LastCupsError("could not create the job");
        return result;
    }
    // From here on a failure cancels the job, so none is left waiting half-sent.
    const auto fail = [&](std::string reason) {
        g_cups->CancelJob2(CUPS_HTTP_DEFAULT, printer.c_str(), jobId, 0);
        result.jobId = 0;
        result.error = std::move(reason);
        return result;
    };
    if (g_cups->StartDocument(CUPS_HTTP_DEFAULT, printer.c_str(), jobId, title.c_str(),
                              CUPS_FORMAT_PDF, 1) != HTTP_STATUS_CONTINUE) {
        return fail(LastCupsError("could not start the document"));
    }
    constexpr size_t kChunk = 65536;
    // The document goes in 64 KiB pieces. For example, 150000 bytes go as 65536, 65536 and then
    // 18928. An empty document sends nothing but is still finished.
    for (size_t sent = 0; sent < pdf.size(); sent += kChunk) {
        const size_t count = std::min(kChunk, pdf.size() - sent);
        if (g_cups->WriteRequestData(CUPS_HTTP_DEFAULT, pdf.data() + sent, count) !=
            HTTP_STATUS_CONTINUE) {
            // The partly written request is ended before the cancel is sent over the same default
            // connection.
            g_cups->FinishDocument(CUPS_HTTP_DEFAULT, printer.c_str());
            return fail(LastCupsError("could not send the document"));
        }
    }
    // Any status above IPP_STATUS_OK_CONFLICTING counts as refused; the OK statuses up to that one
    // are accepted.
    if (g_cups->FinishDocument(CUPS_HTTP_DEFAULT, printer.c_str()) > IPP_STATUS_OK_CONFLICTING)
        return fail(LastCupsError("the printer did not take the document"));
    // A queue stopped meanwhile keeps the job without printing it.
    const std::string problem = QueueProblem(printer);
    if (!problem.empty())
        return fail(problem);
    result.jobId = jobId;
    return result;
}
