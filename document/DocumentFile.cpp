// Loading and saving a document, and what it remembers about its file.
#include "document/Document.h"

#include "core/AtomicFileWriter.h"
#include "core/Clock.h"
#include "core/MessageBox.h"
#include "document/DocumentEnvironment.h"
#include "document/DocumentLoader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <unistd.h>

namespace {

// A slice of a load reads for this long before the screen gets a turn.
constexpr double kSliceSeconds = 0.1;
// A save gathers the lines into a buffer of this size before the writer gets them.
constexpr size_t kSaveBufferBytes = 1 << 20;
// Lines are copied into it in pieces of this size.
constexpr size_t kCopyPiece = 16;
// Daylight-saving changes shift some file systems' times by exactly this much (in FileTime
// units, nanoseconds).
constexpr int64_t kOneHour = int64_t{3600} * 1000000000;

// A size in bytes as the user reads it: "10.0 GB", "512.0 MB".
std::string SizeText(int64_t bytes) {
    const bool giga = bytes >= 1000000000;
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %s", static_cast<double>(bytes) / (giga ? 1e9 : 1e6),
                  giga ? "GB" : "MB");
    return text;
}

// What the user is told when a file is refused; nothing for a file that could not be opened
// (whoever asked for it decides what to say, or makes a new file). Without a loader the memory
// ran out while reading.
std::string RefusalMessage(const DocumentLoader* loader, const std::string& path) {
    const DocumentLoader::Failure failure =
        loader != nullptr ? loader->GetFailure() : DocumentLoader::Failure::TooLarge;
    using Failure = DocumentLoader::Failure;
    switch (failure) {
    case Failure::None:
    case Failure::CannotOpen:
        return {};
    case Failure::Folder:
        return "Can't open '" + path + "': it is a folder";
    case Failure::NotAFile:
        return "Can't open '" + path + "': it is not a regular file";
    case Failure::TooLarge:
        if (loader == nullptr)
            return "Not enough memory to open '" + path + "'";
        return "Not enough memory to open '" + path + "': it is " +
               SizeText(loader->GetFileSize()) + " and only " +
               SizeText(std::max<int64_t>(0, loader->GetAvailableMemory())) + " of memory is free";
    case Failure::LineTooLong:
        return "Can't open '" + path + "': it has a line longer than " +
               std::to_string(DocumentLoader::kMaxLineLength >> 20) + " MiB";
    case Failure::TooManyLines:
        return "Can't open '" + path + "': it has more than " +
               std::to_string(DocumentLoader::kMaxLines) + " lines";
    case Failure::ReadError:
        return "Couldn't read '" + path + "'";
    case Failure::Shrank:
        return "Couldn't read '" + path + "': it became shorter while it was read";
    }
    return {};
}

std::string MakeAbsolute(const std::string& path) {
    if (!path.empty() && path[0] == '/')
        return path;
    std::string folder(4096, '\0');
    if (getcwd(folder.data(), folder.size()) == nullptr)
        return path;
    folder.resize(folder.find('\0'));
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder + path;
}

} // namespace

std::string Document::GetPathDirectory() const {
    if (m_untitled)
        return {};
    const size_t slash = m_path.rfind('/');
    return slash == std::string::npos ? std::string() : m_path.substr(0, slash + 1);
}

void Document::SetPath(const std::string& path) {
    m_path = MakeAbsolute(path);
    m_untitled = false;
}

void Document::SetUntitledPath(const std::string& name) {
    m_path = name;
    m_untitled = true;
    ApplyDefaultEncoding();
}

void Document::ApplyDefaultEncoding() {
    TextEncoding encoding = TextEncoding::Utf8;
    ParseEncodingName(GetDocumentEnvironment().GetStringSetting("DefaultEncoding", "UTF-8"),
                      encoding);
    m_encoding = encoding;
}

// Works out the encoding from the evidence the loader gathered for the lines below
// `checkedLines` and from the lines after them. Each line is checked on its own: a sequence broken
// by a line end is not valid UTF-8 in the file either.
void Document::DetectEncoding(const EncodingDetector& loaded, int checkedLines) {
    m_byteOrderMark = false;
    EncodingDetector detector;
    detector.Start(GetLine(0));
    detector.Merge(loaded);
    for (int y = std::max(checkedLines, 1); y < LineCount() && !detector.Decided(); ++y)
        detector.Add(GetLine(y));
    switch (detector.Result()) {
    case EncodingEvidence::ByteOrderMark:
        m_encoding = TextEncoding::Utf8;
        m_byteOrderMark = true;
        m_lines.EraseText(0, 0, static_cast<int>(kUtf8ByteOrderMark.size()));
        break;
    case EncodingEvidence::Utf8:
        m_encoding = TextEncoding::Utf8;
        break;
    case EncodingEvidence::EightBit:
        m_encoding = TextEncoding::EightBit;
        break;
    case EncodingEvidence::Ascii:
        ApplyDefaultEncoding();
        break;
    }
}

bool Document::BeginLoad(const std::string& path) {
    DocumentEnvironment& environment = GetDocumentEnvironment();
    m_lines.Clear();
    m_declinedToSave = false;
    SetPath(path);
    m_readOnly = environment.IsFileReadOnly(m_path);
    m_fileSize = environment.GetFileSize(m_path);
    // Known from the start, so that the lines shown while the file loads are coloured.
    m_language = environment.LanguageForFile(m_path);
    m_loader = std::make_unique<DocumentLoader>();
    return m_loader->Open(m_path);
}

bool Document::Load(const std::string& path, const ShowLinesWhileLoading& showLines) {
    DocumentEnvironment& environment = GetDocumentEnvironment();
    bool begun = false;
    bool complete = false;
    bool outOfMemory = false;
    // Memory can run out anywhere in a load (the size check cannot see how many lines a file
    // has): the document is then dropped, and the editor with its other documents goes on.
    try {
        begun = BeginLoad(path);
        complete = begun && LoadSlices(showLines);
    } catch (const std::bad_alloc&) {
        outOfMemory = true;
        m_lines.Clear();
    }
    if (begun)
        environment.LoadingEnded(m_path);
    const bool mixedEndings = m_loader && m_loader->HasMixedLineEndings();
    const std::string refusal = RefusalMessage(outOfMemory ? nullptr : m_loader.get(), m_path);
    EncodingDetector evidence;
    int checkedLines = 0;
    if (m_loader) {
        evidence = m_loader->GetEncodingEvidence();
        checkedLines = m_loader->CheckedLines();
    }
    m_loader.reset();
    if (!refusal.empty())
        environment.ShowErrorMessage(refusal);
    // What was read of a file that failed to load or was cancelled is of no use (and may have
    // been on screen as the load went on): its memory goes at once, and one empty line is left.
    if (!complete)
        m_lines.Clear();
    if (m_lines.LineCount() == 0)
        m_lines.AppendEmptyLine();
    if (!complete)
        return false;
    DetectEncoding(evidence, checkedLines);
    m_modTime = GetPathDirectory().empty() ? 0 : environment.GetModTime(m_path);
    environment.StartWatching(m_path);
    m_watching = true;
    // What was loaded is what the file holds; the first edit starts a record of its own.
    m_undo.MarkSaved();
    if (mixedEndings)
        environment.ShowStatusMessage(m_lineEnding == LineEnding::Dos
                                          ? "Mixed line endings: saving as DOS (CR LF)"
                                          : "Mixed line endings: saving as Unix (LF)");
    return true;
}

// Reads the opened file a slice at a time, letting the screen show progress between slices;
// false when reading failed or the user cancelled.
bool Document::LoadSlices(const ShowLinesWhileLoading& showLines) {
    DocumentEnvironment& environment = GetDocumentEnvironment();
    const double start = GetTimeSeconds();
    bool shown = false;
    for (;;) {
        const int percent = m_loader->LoadSlice(m_lines, m_lineEnding, kSliceSeconds);
        if (percent == 100 || percent < 0)
            return percent == 100;
        if (showLines && m_lines.LineCount() > 0) {
            // A progress box put up before any line was in makes way for the lines.
            if (!shown)
                environment.LoadingEnded(m_path);
            shown = showLines(percent);
        }
        if (!environment.ContinueLoading(m_path, percent, GetTimeSeconds() - start, shown))
            return false;
    }
}

bool Document::WriteFile(const std::string& path) {
    // The file is replaced by renaming a new one over it, which its own permission bits would not
    // stop: a read-only file is refused here instead, as writing into it would be.
    if (GetDocumentEnvironment().IsFileReadOnly(path))
        return false;
    AtomicFileWriter out(path);
    const std::string_view ending = m_lineEnding == LineEnding::Dos ? "\r\n" : "\n";
    // The lines are copied once, with their line endings put back, into one buffer that goes to
    // the writer whole whenever it is full; a line too long for it goes to the writer as it is.
    // A line may be copied in whole pieces of kCopyPiece bytes, the last one reaching past its
    // end: the buffer has room for that beyond its size.
    std::unique_ptr<char[]> buffer(new char[kSaveBufferBytes + kCopyPiece]);
    char* const bufferEnd = buffer.get() + kSaveBufferBytes;
    char* at = buffer.get();
    int64_t written = 0;
    const auto flush = [&] {
        const size_t size = static_cast<size_t>(at - buffer.get());
        out.Write(buffer.get(), size);
        written += static_cast<int64_t>(size);
        at = buffer.get();
    };
    const auto writeAsItIs = [&](std::string_view bytes) {
        flush();
        out.Write(bytes);
        written += static_cast<int64_t>(bytes.size());
    };
    if (m_byteOrderMark) {
        std::memcpy(at, kUtf8ByteOrderMark.data(), kUtf8ByteOrderMark.size());
        at += kUtf8ByteOrderMark.size();
    }
    const int lastLine = LineCount() - 1;
    for (int index = 0; index < m_lines.SpanCount() && out.Ok(); ++index) {
        const LineStore::Span span = m_lines.GetSpan(index);
        const bool holdsLastLine = span.firstLine + span.lineCount - 1 == lastLine;
        // Every line of the span with its ending, when the whole fits in the buffer at once.
        const size_t spanBytes =
            span.text.size() + static_cast<size_t>(span.lineCount) * ending.size();
        if (spanBytes > static_cast<size_t>(bufferEnd - at))
            flush();
        if (spanBytes <= kSaveBufferBytes && span.lineCount > 0) {
            const bool dos = ending.size() == 2;
            const char* const text = span.text.data();
            const uint32_t* const starts = span.starts;
            const int count = span.lineCount;
            // The lines that are followed by at least kCopyPiece bytes of the span can be copied
            // in pieces of a fixed size (a short line in one), reading a little past their end.
            const size_t piecesEnd =
                span.text.size() >= kCopyPiece ? span.text.size() - kCopyPiece : 0;
            for (int i = 0; i + 1 < count; ++i) {
                // Lines are copied by length: every byte of a line, a NUL included, is saved.
                const size_t length = span.LineEnd(i) - starts[i];
                if (starts[i + 1] <= piecesEnd) {
                    for (size_t done = 0; done < length; done += kCopyPiece)
                        std::memcpy(at + done, text + starts[i] + done, kCopyPiece);
                } else {
                    std::memcpy(at, text + starts[i], length);
                }
                at += length;
                if (dos)
                    *at++ = '\r';
                *at++ = '\n';
            }
            const size_t last = span.text.size() - starts[count - 1];
            std::memcpy(at, text + starts[count - 1], last);
            at += last;
            if (!holdsLastLine) {
                std::memcpy(at, ending.data(), ending.size());
                at += ending.size();
            }
            continue;
        }
        for (int i = 0; i < span.lineCount; ++i) {
            const std::string_view line = span.Line(i);
            if (line.size() + ending.size() > static_cast<size_t>(bufferEnd - at))
                flush();
            if (line.size() + ending.size() > kSaveBufferBytes) {
                writeAsItIs(line);
            } else {
                std::memcpy(at, line.data(), line.size());
                at += line.size();
            }
            if (span.firstLine + i != lastLine) {
                std::memcpy(at, ending.data(), ending.size());
                at += ending.size();
            }
        }
    }
    flush();
    if (!out.Commit())
        return false;
    m_fileSize = written;
    return true;
}

bool Document::Save() {
    if (GetPathDirectory().empty())
        return false;
    DocumentEnvironment& environment = GetDocumentEnvironment();
    m_readOnly = environment.IsFileReadOnly(m_path);
    if (!WriteFile(m_path)) {
        m_readOnly = environment.IsFileReadOnly(m_path);
        return false;
    }
    m_declinedToSave = false;
    MarkSaved();
    m_modTime = environment.ReReadModTime(m_path);
    return true;
}

bool Document::SaveAs(const std::string& path) {
    const std::string absolute = MakeAbsolute(path);
    if (absolute.empty() || absolute[0] != '/' || !WriteFile(absolute))
        return false;
    DocumentEnvironment& environment = GetDocumentEnvironment();
    if (m_watching)
        environment.EndWatching(m_path);
    SetPath(absolute);
    environment.StartWatching(m_path);
    m_watching = true;
    m_readOnly = environment.IsFileReadOnly(m_path);
    m_declinedToSave = false;
    MarkSaved();
    m_modTime = environment.ReReadModTime(m_path);
    return true;
}

bool Document::SaveWithOptions() {
    DocumentEnvironment& environment = GetDocumentEnvironment();
    if (environment.GetIntSetting("RemoveTrailingSpaceOnSave", m_language, 0) != 0)
        RemoveTrailingSpace();
    if (environment.GetIntSetting("ConvertTabsToSpacesOnSave", m_language, 0) != 0)
        ConvertTabsToSpaces(environment.GetIntSetting("TabSize", m_language, 4));
    if (Save()) {
        environment.ShowStatusMessage("File saved");
        return true;
    }
    const char* message = "Couldn't save file - reason unknown. It is not read only";
    if (!environment.FileExists(m_path))
        message = "Couldn't save - does path exist?";
    else if (!GetPathDirectory().empty() && m_readOnly)
        message = "Couldn't save file - it is read only";
    ShowMessageBox("Scrivlet", message, MessageBoxKind::Ok);
    return false;
}

bool Document::HasChangedOnDisk() const {
    const int64_t watched = GetDocumentEnvironment().GetWatchedModTime(m_path);
    // A shift of exactly one hour is what a daylight-saving change does to some file systems'
    // times; it is not a change of the file.
    return watched != m_modTime && m_modTime != watched + kOneHour;
}
