// Feeds arbitrary bytes to the syntax file loader, then colours text with whatever language came
// out. The input is a syntax file, optionally followed by a line "%%" and text to colour. Besides
// not crashing, the colouring must cover every line exactly and the state found by looking back
// must equal the state carried down from the top.
#include "core/MessageBox.h"
#include "syntax/LineHighlighter.h"
#include "syntax/SyntaxFileLoader.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

void Check(bool condition) {
    if (!condition)
        std::abort();
}

std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

constexpr std::string_view kDefaultText = "int x = 0x1F; // c\n/* a \"*/\" b\n\"\"\" '#' \"\"\"\n"
                                          "\tkeyword(\"s\") 12g /*/ */ */\n'unterminated";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        SetMessageBoxFunction([](std::string_view, std::string_view, MessageBoxKind kind) {
            return kind == MessageBoxKind::Ok ? MessageBoxAnswer::Ok : MessageBoxAnswer::No;
        });
        return true;
    }();
    (void)quiet;

    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find("\n%%\n");
    const std::string_view syntax = input.substr(0, split);
    const std::string_view text =
        split == std::string_view::npos ? kDefaultText : input.substr(split + 4);

    const auto language = SyntaxFileLoader::LoadText("fuzz.syn", syntax);
    for (const std::string_view name : {"a.c", "Makefile", "x.H", "", "weird name.txt"})
        (void)language->DoesPatternMatchFilename(name);

    const std::vector<std::string_view> lines = SplitLines(text);
    const LineHighlighter highlighter(language.get());
    const LineFetcher fetch = [&](int i) { return lines[static_cast<size_t>(i)]; };
    HighlightState carried;
    std::vector<ColourRun> runs;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i < 300)
            Check(highlighter.GetStartState(static_cast<int>(i), fetch) == carried);
        highlighter.ColourLine(lines[i], carried, runs);
        Check(!(carried.inBlockComment && carried.inMultilineString));
        int covered = 0;
        for (const ColourRun& run : runs) {
            Check(run.start == covered && run.length > 0);
            covered += run.length;
        }
        Check(covered == static_cast<int>(lines[i].size()));
        for (size_t pos = 0; pos <= lines[i].size(); ++pos) {
            const std::optional<TokenMatch> token = language->GetTokenAt(lines[i], pos);
            Check(!token || (token->length > 0 && pos + token->length <= lines[i].size()));
        }
        (void)language->GetBlockCommentChange(lines[i]);
        (void)language->TogglesMultilineString(lines[i]);
    }
    return 0;
}
