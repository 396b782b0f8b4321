/*
 * Asks the user where to print by running zenity as a child process: first a list of the given
 * queues plus the PDF entry, then, for that entry, a save dialog. The answer is read from the
 * first line of zenity's output and matched back to a queue by name. A failed launch, a closed
 * dialog or an answer that matches nothing all count as Cancelled.
 */
#include "platform/PrinterChooser.h"

#include "platform/ChildProcess.h"

namespace {

// Zenity ends its answer with a newline; this returns the text before it, or all of the text when
// there is no newline.
std::string FirstLine(const std::string& text) {
    const size_t end = text.find('\n');
    return end == std::string::npos ? text : text.substr(0, end);
}

PrinterChoice Cancelled() {
    return {PrinterChoice::Kind::Cancelled, {}, {}};
}

PrinterChoice AskForPdfFile(const std::string& suggestedPdfPath) {
    const std::optional<ProcessOutput> answer =
        RunProcess({"zenity", "--file-selection", "--save", "--confirm-overwrite",
                    "--title=Print to PDF file", "--filename=" + suggestedPdfPath});
    // A failed launch, a dialog closed with a nonzero exit code and an empty file name all mean
    // Cancelled.
    if (!answer || answer->exitCode != 0 || FirstLine(answer->output).empty())
        return Cancelled();
    return {PrinterChoice::Kind::PdfFile, {}, FirstLine(answer->output)};
}

} // namespace

PrinterChoice ChoosePrinter(const std::vector<PrintDestination>& destinations,
                            const std::string& suggestedPdfPath) {
    if (!IsProgramOnPath("zenity")) {
        // A queue is taken without asking only when the front entry is marked default; a list
        // without one gives NoPrinter.
        if (!destinations.empty() && destinations.front().isDefault)
            return {PrinterChoice::Kind::Printer, destinations.front().name, {}};
        return {PrinterChoice::Kind::NoPrinter, {}, {}};
    }
    std::vector<std::string> arguments = {
        "zenity",           "--list",           "--title=Print",
        "--text=Print on:", "--column=Printer", "--column=Description",
        "--hide-header"};
    for (const PrintDestination& destination : destinations) {
        arguments.push_back(destination.name);
        arguments.push_back(destination.description +
                            (destination.isDefault ? " (default)" : std::string()));
    }
    arguments.emplace_back(kPrintToPdfEntry);
    // The PDF entry has an empty description column.
    arguments.emplace_back("");
    const std::optional<ProcessOutput> answer = RunProcess(arguments);
    if (!answer || answer->exitCode != 0)
        return Cancelled();
    const std::string chosen = FirstLine(answer->output);
    if (chosen == kPrintToPdfEntry)
        return AskForPdfFile(suggestedPdfPath);
    // Matching by name makes an answer that names no listed queue come out as Cancelled.
    for (const PrintDestination& destination : destinations) {
        if (destination.name == chosen)
            return {PrinterChoice::Kind::Printer, chosen, {}};
    }
    return Cancelled();
}
