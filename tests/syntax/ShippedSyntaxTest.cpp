// The syntax files shipped in data/syntax.
#include "SyntaxTestHelpers.h"
#include "syntax/LanguageRegistry.h"

#include <gtest/gtest.h>

#include "core/StringHelpers.h"

#include <set>

namespace {

// Lowercases ASCII letters so two names differing only in case count as one, as FindLanguageByName
// does not tell them apart.
std::string ToLowerName(std::string_view name) {
    std::string lower;
    for (const char c : name)
        lower += ToLowerAscii(c);
    return lower;
}

class ShippedSyntax : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // The box records only while it lives, so its messages are copied out before the suite's
        // tests run.
        RecordingMessageBox box;
        // SCRIVLET_SOURCE_DIR joins the literal at compile time; the registry is kept behind a
        // static pointer so it is loaded once and shared by every test of the suite.
        s_registry = new LanguageRegistry(LoadSyntaxLanguages(SCRIVLET_SOURCE_DIR "/data"));
        s_messages = box.Messages();
    }
    static void TearDownTestSuite() {
        delete s_registry;
        s_registry = nullptr;
    }

    static const HighlighterLanguage* ForFile(std::string_view path) {
        return s_registry->FindLanguageForFilename(path);
    }

    static inline LanguageRegistry* s_registry = nullptr;
    static inline std::vector<std::string> s_messages;
};

TEST_F(ShippedSyntax, LoadWithoutAnyMessage) {
    // Every shipped file must load with no message at all, and at least 26 languages must be
    // found.
    EXPECT_EQ(s_messages, std::vector<std::string>{});
    EXPECT_GE(s_registry->GetCount(), 26);
}

TEST_F(ShippedSyntax, EveryLanguageHasANameAPatternAndAUniqueName) {
    std::set<std::string> names;
    for (int i = 0; i < s_registry->GetCount(); ++i) {
        const HighlighterLanguage& language = s_registry->GetLanguage(i);
        // "Unknown" would mean a file without a LanguageName line.
        EXPECT_NE(language.GetName(), "Unknown");
        // A language with no pattern could be found only by name.
        EXPECT_FALSE(language.GetFilenamePatterns().empty()) << language.GetName();
        // insert gives false in .second when the lowercased name is already present.
        EXPECT_TRUE(names.insert(ToLowerName(language.GetName())).second) << language.GetName();
    }
}

TEST_F(ShippedSyntax, FileNamesChooseTheRightLanguage) {
    // Files with no extension, such as Makefile, GNUmakefile, Rakefile and .bashrc, need their own
    // patterns; a path with folders is matched by its last part.
    const std::pair<std::string_view, std::string_view> rows[] = {
        {"main.c", "C"},
        {"stdio.h", "C"},
        {"widget.cpp", "C++"},
        {"widget.hpp", "C++"},
        {"a.cc", "C++"},
        {"Program.cs", "CSharp"},
        {"Main.java", "Java"},
        {"app.js", "JavaScript"},
        {"app.mjs", "JavaScript"},
        {"app.ts", "TypeScript"},
        {"view.tsx", "TypeScript"},
        {"setup.py", "Python"},
        {"main.go", "Go"},
        {"lib.rs", "Rust"},
        {"build.sh", "Shell"},
        {".bashrc", "Shell"},
        {"Makefile", "Makefile"},
        {"GNUmakefile", "Makefile"},
        {"rules.mk", "Makefile"},
        {"CMakeLists.txt", "CMake"},
        {"cmake/Find.cmake", "CMake"},
        {"index.html", "HTML"},
        {"pom.xml", "XML"},
        {"style.css", "CSS"},
        {"package.json", "JSON"},
        {"ci.yml", "YAML"},
        {"ci.yaml", "YAML"},
        {"README.md", "Markdown"},
        {"schema.sql", "SQL"},
        {"init.lua", "Lua"},
        {"script.pl", "Perl"},
        {"Rakefile", "Ruby"},
        {"app.rb", "Ruby"},
        {"index.php", "PHP"},
        {"setup.ini", "INI"},
        {"Cargo.toml", "TOML"},
        {"fix.diff", "Diff"},
        {"fix.patch", "Diff"},
        {"notes.txt", "Text"},
        {"unknown.zzz", "(none)"},
    };
    for (const auto& [path, name] : rows) {
        const HighlighterLanguage* language = ForFile(path);
        EXPECT_EQ(language ? language->GetName() : "(none)", name) << path;
    }
}

TEST_F(ShippedSyntax, SettingsOfTheLanguages) {
    // Makefile and Go keep real tabs and Python indents by 4; the keys carry the language name, as
    // LanguageRegistryTest shows.
    const HighlighterLanguage* make = s_registry->FindLanguageByName("Makefile");
    ASSERT_TRUE(make);
    ASSERT_TRUE(make->FindPreference("TabsAsSpaces.Makefile"));
    EXPECT_EQ(*make->FindPreference("TabsAsSpaces.Makefile"), "0");
    const HighlighterLanguage* go = s_registry->FindLanguageByName("Go");
    ASSERT_TRUE(go);
    ASSERT_TRUE(go->FindPreference("TabsAsSpaces.Go"));
    EXPECT_EQ(*go->FindPreference("TabsAsSpaces.Go"), "0");
    const HighlighterLanguage* python = s_registry->FindLanguageByName("Python");
    ASSERT_TRUE(python);
    ASSERT_TRUE(python->FindPreference("TabSize.Python"));
    EXPECT_EQ(*python->FindPreference("TabSize.Python"), "4");
}

TEST_F(ShippedSyntax, ColoursSampleLines) {
    struct Row {
        std::string_view file;
        std::string_view line;
        std::string_view mask;
    };
    // Each row checks one language's own markers: '--' comments in SQL and Lua, '#' in shell, YAML
    // and CMake, ';' in INI, and keywords such as "#include", "!important" and ".PHONY" that hold
    // punctuation.
    const Row rows[] = {
        {"a.c", "static int x = 0x10; // note", "kkkkkk.kkk.....nnnn..ccccccc"},
        {"a.cpp", "constexpr auto s = \"/*\";", "kkkkkkkkk.kkkk.....ssss."},
        {"a.py", "def f(): return \"#\" # c", "kkk......kkkkkk.sss.ccc"},
        {"a.go", "func main() { return }", "kkkk..........kkkkkk.."},
        {"a.rs", "fn main() { let mut x = 1; }", "kk..........kkk.kkk.....n..."},
        {"a.sh", "if [ -f x ]; then echo; fi # c", "kk...........kkkk.kkkk..kk.ccc"},
        {"a.sql", "SELECT 1 FROM t -- c", "kkkkkk.n.kkkk...cccc"},
        {"a.lua", "local x = nil -- c", "kkkkk.....kkk.cccc"},
        {"a.c", "#include <stdio.h>", "kkkkkkkk.........."},
        {"a.md", "# Title and `code`", "k................."},
        {"x.diff", "+++ b/file.c", "kkk........."},
        {"a.js", "const s = `a ${x}`; // c", "kkkkk.....ssssssss..cccc"},
        {"a.ts", "interface X { readonly n: number }", "kkkkkkkkk.....kkkkkkkk....kkkkkk.."},
        {"A.java", "public record P(int x) {}", "kkkkkk.kkkkkk...kkk......"},
        {"a.cs", "public sealed record R(string S);", "kkkkkk.kkkkkk.kkkkkk...kkkkkk...."},
        {"a.html", "<div class=\"x\"><!-- c -->", ".kkk.kkkkk.sss.cccccccccc"},
        {"a.xml", "<?xml version=\"1.0\"?>", ".kkkk.kkkkkkk.sssss.."},
        {"a.css", "a { color: red !important; } /* c */", "...............kkkkkkkkkk....ccccccc"},
        {"a.json", "{\"a\": true, \"b\": null, \"n\": 12}", ".sss..kkkk..sss..kkkk..sss..nn."},
        {"a.yml", "key: true # c", ".....kkkk.ccc"},
        {"a.php", "<?php echo \"x\"; // c", "kkkkk.kkkk.sss..cccc"},
        {"a.ini", "[s] ; c", "....ccc"},
        {"CMakeLists.txt", "add_executable(x main.c) # c", "kkkkkkkkkkkkkk...........ccc"},
        {"Makefile", ".PHONY: all # c", "kkkkkk......ccc"},
    };
    for (const Row& row : rows) {
        const HighlighterLanguage* language = ForFile(row.file);
        ASSERT_TRUE(language) << row.file;
        // A fresh state per row, since each line is coloured as the first of a file.
        HighlightState state;
        EXPECT_EQ(MaskOfLine(language, row.line, state), row.mask) << row.file << ": " << row.line;
    }
}

} // namespace
