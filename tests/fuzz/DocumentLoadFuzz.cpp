// Loads arbitrary bytes as a document, saves it, and checks the round trip: a file whose line
// endings agree (all CR LF, all LF, or none) comes back byte for byte; any other file comes back
// with every line ending written the way its last one was.
#include "document/Document.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

struct Model {
    std::string saved;
    int lines = 1;
};

// What saving must produce, worked out independently of the document: split at each LF (a CR
// just before it belongs to the ending), then join with the last ending found.
Model Expected(const std::string& bytes) {
    std::string ending = "\r\n"; // a document without any line ending stays in DOS mode
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\n') {
            lines.back() += bytes[i];
            continue;
        }
        const bool pair = !lines.back().empty() && lines.back().back() == '\r';
        if (pair)
            lines.back().pop_back();
        ending = pair ? "\r\n" : "\n";
        lines.emplace_back();
    }
    Model model;
    model.lines = static_cast<int>(lines.size());
    for (size_t i = 0; i < lines.size(); ++i)
        model.saved += (i > 0 ? ending : "") + lines[i];
    return model;
}

bool EndingsAgree(const std::string& bytes) {
    bool sawPair = false;
    bool sawLone = false;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n')
            (i > 0 && bytes[i - 1] == '\r' ? sawPair : sawLone) = true;
    }
    return !(sawPair && sawLone);
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A folder of the process's own for the two files, removed when the process ends.
struct TempFolder {
    TempFolder() {
        std::string pattern = "/tmp/scrivlet-fuzz-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        path = pattern;
    }
    ~TempFolder() { rmdir(path.c_str()); }
    std::string path;
};

const std::string& Folder() {
    static const TempFolder folder;
    return folder.path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string in = Folder() + "/in";
    const std::string out = Folder() + "/out";
    {
        std::ofstream file(in, std::ios::binary | std::ios::trunc);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    Document document;
    if (!document.Load(in) || !document.WriteFile(out))
        std::abort();
    const Model model = Expected(bytes);
    const std::string saved = ReadAll(out);
    if (document.LineCount() != model.lines || saved != model.saved)
        std::abort();
    if (EndingsAgree(bytes) && saved != bytes)
        std::abort();
    std::remove(in.c_str());
    std::remove(out.c_str());
    return 0;
}
