/*
 * Writes and reads recovery snapshots. Write sends a text header and then every line of the
 * LineStore, span by span, through an AtomicFileWriter. A running FNV-1a checksum and a byte count
 * cover all of it, and a trailer naming both is appended. Read loads the whole file and checks
 * that length and checksum before trusting any byte, then parses the header and returns the rest
 * as the text. Header and ParseHeader must agree on the key order and on the path escaping.
 */
#include "document/RecoveryFile.h"

#include "core/AtomicFileWriter.h"
#include "core/FileSystem.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

constexpr std::string_view kMagic = "Scrivlet recovery 1\n";

// FNV-1a over 64 bits: a changed or missing byte anywhere changes it.
class Checksum {
public:
    void Add(std::string_view bytes) {
        uint64_t hash = m_hash;
        for (const char c : bytes) {
            // Bytes go through unsigned char so bytes above 0x7F hash the same whatever the
            // signedness of char.
            hash ^= static_cast<unsigned char>(c);
            hash *= 0x100000001b3ULL;
        }
        m_hash = hash;
    }
    uint64_t Value() const { return m_hash; }

private:
    uint64_t m_hash = 0xcbf29ce484222325ULL;
};

// A path may hold any byte but a NUL; line breaks would end its header line.
std::string EscapePath(std::string_view path) {
    std::string out;
    for (const char c : path) {
        if (c == '%' || c == '\n' || c == '\r') {
            char code[4];
            // A '%' becomes "%25" and a line feed "%0A"; the four chars hold the three written and
            // the NUL.
            std::snprintf(code, sizeof code, "%%%02X", static_cast<unsigned char>(c));
            out += code;
        } else {
            out += c;
        }
    }
    return out;
}

std::string UnescapePath(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned value = 0;
        // A '%' needs two more bytes after it to start a code, else it stays a plain byte; "a%25b"
        // gives back "a%b".
        if (text[i] == '%' && i + 2 < text.size() &&
            std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16).ec ==
                std::errc{}) {
            out += static_cast<char>(value);
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string Header(const RecoveryInfo& info) {
    std::string header(kMagic);
    header += "path " + EscapePath(info.path) + "\n";
    header += info.untitled ? "untitled 1\n" : "untitled 0\n";
    header += info.ending == LineEnding::Dos ? "ending dos\n" : "ending unix\n";
    header += "caret " + std::to_string(info.caret.x) + " " + std::to_string(info.caret.y) + "\n";
    // The empty line ends the header; ParseHeader fails without it.
    header += "modtime " + std::to_string(info.modTime) + "\n\n";
    return header;
}

// The value after "key " on the header line that starts at `pos`; pos moves to the next line.
std::optional<std::string_view> HeaderValue(std::string_view bytes, size_t& pos,
                                            std::string_view key) {
    const size_t end = bytes.find('\n', pos);
    if (end == std::string_view::npos)
        return std::nullopt;
    const std::string_view line = bytes.substr(pos, end - pos);
    pos = end + 1;
    // A line of just the key, or one with another key, fails; "path " alone gives an empty value.
    if (line.size() <= key.size() || !line.starts_with(key) || line[key.size()] != ' ')
        return std::nullopt;
    return line.substr(key.size() + 1);
}

template <class Number> bool ParseNumber(std::string_view text, Number& value) {
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // All of the text must be the number: "12x" and an empty text fail.
    return result.ec == std::errc{} && result.ptr == text.data() + text.size();
}

bool ParseHeader(std::string_view bytes, size_t& pos, RecoveryInfo& info) {
    if (!bytes.starts_with(kMagic))
        return false;
    pos = kMagic.size();
    const auto path = HeaderValue(bytes, pos, "path");
    const auto untitled = HeaderValue(bytes, pos, "untitled");
    const auto ending = HeaderValue(bytes, pos, "ending");
    const auto caret = HeaderValue(bytes, pos, "caret");
    const auto modTime = HeaderValue(bytes, pos, "modtime");
    // The five keys must come in this order and be followed by the empty line, which pos is left
    // on.
    if (!path || !untitled || !ending || !caret || !modTime || pos >= bytes.size() ||
        bytes[pos] != '\n')
        return false;
    ++pos;
    info.path = UnescapePath(*path);
    info.untitled = *untitled == "1";
    // Any ending but "unix" is read as Dos.
    info.ending = *ending == "unix" ? LineEnding::Unix : LineEnding::Dos;
    const size_t space = caret->find(' ');
    return space != std::string_view::npos && ParseNumber(caret->substr(0, space), info.caret.x) &&
           ParseNumber(caret->substr(space + 1), info.caret.y) &&
           ParseNumber(*modTime, info.modTime);
}

} // namespace

bool RecoveryInfo::FileChangedSince() const {
    // An untitled document or a missing file gives false.
    return !untitled && FileExists(path) && GetFileModTime(path) != modTime;
}

bool RecoveryFile::Write(const std::string& file, const RecoveryInfo& info, const LineStore& lines,
                         std::string* error) {
    AtomicFileWriter out(file);
    Checksum checksum;
    uint64_t length = 0;
    // Everything written through put counts toward the checksum and the length; the trailer goes
    // straight to out and counts toward neither.
    const auto put = [&](std::string_view bytes) {
        checksum.Add(bytes);
        length += bytes.size();
        out.Write(bytes);
    };
    put(Header(info));
    const int lastLine = lines.LineCount() - 1;
    // Copying stops once the writer reports a failure.
    for (int index = 0; index < lines.SpanCount() && out.Ok(); ++index) {
        const LineStore::Span span = lines.GetSpan(index);
        // Whole spans go at once: a line feed takes the place of every line's end but the last.
        for (int i = 0; i < span.lineCount; ++i) {
            put(span.Line(i));
            if (span.firstLine + i != lastLine)
                put("\n");
        }
    }
    // The line feed ahead of "end" is outside the count, so length equals the offset of that line
    // feed, which is what Read compares it to.
    out.Write("\nend " + std::to_string(length) + " " + std::to_string(checksum.Value()) + "\n");
    if (out.Commit())
        return true;
    if (error)
        *error = out.Error();
    return false;
}

std::optional<RecoveryFile::Contents> RecoveryFile::Read(const std::string& file,
                                                         std::string* error) {
    const auto fail = [error](std::string reason) -> std::optional<Contents> {
        if (error)
            *error = std::move(reason);
        return std::nullopt;
    };
    int readError = 0;
    const std::optional<std::string> whole = ReadWholeFile(file, &readError);
    if (!whole)
        return fail(std::strerror(readError));
    const std::string_view bytes = *whole;
    // The last line names the length and checksum of everything before the line feed ahead of it.
    const size_t trailer = bytes.size() >= 2 ? bytes.rfind('\n', bytes.size() - 2) : 0;
    if (bytes.empty() || bytes.back() != '\n' || trailer == std::string_view::npos ||
        !bytes.substr(trailer + 1).starts_with("end "))
        return fail("cut short");
    // Skips the line feed and "end " and drops the final line feed: with trailer 100 and the file
    // ending "\nend 100 42\n", last is "100 42".
    const std::string_view last = bytes.substr(trailer + 5, bytes.size() - trailer - 6);
    const size_t space = last.find(' ');
    uint64_t length = 0;
    uint64_t sum = 0;
    // A length that differs from the trailer's offset means bytes were lost or added.
    if (space == std::string_view::npos || !ParseNumber(last.substr(0, space), length) ||
        !ParseNumber(last.substr(space + 1), sum) || length != trailer)
        return fail("cut short");
    Checksum checksum;
    checksum.Add(bytes.substr(0, trailer));
    if (checksum.Value() != sum)
        return fail("damaged");
    Contents contents;
    size_t pos = 0;
    // The header is parsed only within the checked bytes, so the trailer is never read as text.
    if (!ParseHeader(bytes.substr(0, trailer), pos, contents.info))
        return fail("not a recovery snapshot");
    // The text runs from after the header's empty line up to the trailer's line feed, which is not
    // part of it.
    contents.text.assign(bytes.substr(pos, trailer - pos));
    return contents;
}
