/*
 * Gives the document model the app's versions of its environment, services and print hooks. The
 * environment passes file watching to the global FileUpdateWatcher and asks the language registry
 * about languages and line-comment markers. It also drives a LoadProgress whose callback runs
 * whole frames during long loads. The services send messages to the status bar, prompts to the
 * command line, clipboard calls to the platform clipboard and view questions to the document
 * views. InstallDocumentWiring keeps every object as a function static, so the pointers it hands
 * to the document layer stay valid for the rest of the process.
 */
#include "app/DocumentWiring.h"

#include "app/FrameLoop.h"
#include "app/LatencyTrace.h"
#include "auxiliary/PrintProgressBox.h"
#include "auxiliary/Printer.h"
#include "core/Application.h"
#include "core/FileUpdateWatcher.h"
#include "document/DocumentEnvironment.h"
#include "document/DocumentServices.h"
#include "document/PrintService.h"
#include "gui/LoadProgress.h"
#include "gui/StatusBar.h"
#include "platform/Clipboard.h"
#include "syntax/HighlighterLanguage.h"
#include "syntax/LanguageRegistry.h"
#include "views/CommandLine.h"
#include "views/StartupDocument.h"

#include <string>

namespace {

class AppDocumentEnvironment : public DocumentEnvironment {
public:
    void StartWatching(const std::string& path) override {
        FileUpdateWatcher::Global().StartWatch(path);
    }
    void EndWatching(const std::string& path) override {
        FileUpdateWatcher::Global().EndWatch(path);
    }
    int64_t GetWatchedModTime(const std::string& path) override {
        return FileUpdateWatcher::Global().GetModTime(path);
    }
    // Uses the watcher's forced lookup, where GetWatchedModTime uses its plain one.
    int64_t ReReadModTime(const std::string& path) override {
        return FileUpdateWatcher::Global().GetModTimeForce(path);
    }

    // Without a registry, or with no language matching the file name, the answer is an empty name.
    std::string LanguageForFile(const std::string& path) override {
        if (!g_app.languageRegistry)
            return {};
        const HighlighterLanguage* language = g_app.languageRegistry->FindLanguageForFilename(path);
        return language ? language->GetName() : std::string();
    }
    bool LanguageExists(std::string_view name) override {
        return g_app.languageRegistry && g_app.languageRegistry->FindLanguageByName(name);
    }
    // Empty when the registry is absent, when the name is empty or unknown, or when the language
    // has no line-comment token.
    std::string LineCommentMarker(std::string_view name) override {
        if (!g_app.languageRegistry || name.empty())
            return {};
        const HighlighterLanguage* language = g_app.languageRegistry->FindLanguageByName(name);
        if (!language)
            return {};
        const std::optional<HighlighterToken>& marker = language->GetMarker(TokenKind::LineComment);
        return marker ? marker->text : std::string();
    }

    // A long load shows the progress box (or the lines read so far) and keeps the screen alive
    // with whole frames.
    bool ContinueLoading(const std::string& path, int percent, double seconds,
                         bool linesShown) override {
        // Stored before Continue is called, because the progress callback can draw frames inside
        // Continue and reads m_percent to decide whether to trace a loading frame.
        m_percent = linesShown ? percent : -1;
        return m_progress.Continue(path, percent, seconds, linesShown);
    }
    void LoadingEnded(const std::string&) override { m_progress.End(); }

private:
    // The percentage read when the lines read so far are on screen, else -1.
    int m_percent = -1;
    // The callback captures this. It is safe only because m_progress is a member and cannot
    // outlive the environment.
    LoadProgress m_progress{[this] {
        AdvanceFrame();
        RenderFrame();
        if (m_percent >= 0)
            LatencyTrace::NoteLoadingFrame(m_percent);
    }};
};

class AppDocumentServices : public DocumentServices {
public:
    // Until the status bar exists, messages and errors go to the base class's handling.
    void ShowMessage(std::string_view text) override {
        if (g_app.statusBar)
            g_app.statusBar->ShowMessage(text);
        else
            DocumentServices::ShowMessage(text);
    }
    void ShowError(std::string_view text) override {
        if (g_app.statusBar)
            g_app.statusBar->ShowError(text);
        else
            DocumentServices::ShowError(text);
    }
    // "Goto line:" and the other questions of the document commands.
    void TakeInput(std::string_view prompt, std::string_view initialText,
                   std::string_view replyObject, std::string_view replyCommand) override {
        AskOnCommandLine(prompt, initialText, replyObject, replyCommand);
    }

    // The platform clipboard's empty text becomes nullopt, so an empty clipboard and no text look
    // the same to callers.
    std::optional<std::string> GetClipboardText() override {
        std::string text = ::GetClipboardText();
        if (text.empty())
            return std::nullopt;
        return text;
    }
    bool PutClipboardText(std::string_view text) override { return ::PutClipboardText(text); }
    // The UTF-8 form maps empty text to nullopt in the same way.
    std::optional<std::string> GetClipboardUtf8() override {
        std::string text = ::GetClipboardUtf8();
        if (text.empty())
            return std::nullopt;
        return text;
    }
    bool PutClipboardUtf8(std::string_view text) override { return ::PutClipboardUtf8(text); }

    // The view showing the document answers these.
    void SetScrollMargin(const Document& document, double margin) override {
        SetViewScrollMargin(document, margin);
    }
    int PageLineCount(const Document& document) override { return ViewPageLineCount(document); }
    void FocusCurrentView() override { FocusCurrentDocView(); }
};

} // namespace

// The statics are built on the first call only; a later call installs the same objects again.
void InstallDocumentWiring() {
    static AppDocumentEnvironment environment;
    static AppDocumentServices services;
    // The document's "Print" command prints through this one printer; a long job shows its
    // progress box, which runs whole frames and lets Escape stop it.
    static Printer printer;
    static PrintProgressBox printProgress([] {
        AdvanceFrame();
        RenderFrame();
    });
    // The printer gets its progress box before it is handed to the document layer, so the first
    // print job can already report progress.
    printer.SetProgress(&printProgress);
    SetDocumentEnvironment(&environment);
    SetDocumentServices(&services);
    SetPrintService(&printer);
}
