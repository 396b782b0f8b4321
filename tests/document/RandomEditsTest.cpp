// Scripts of random editing commands: the caret stays in the document, undoing every step gives
// back the starting text and redoing them all the edited one (see EditScript.h).

#include "tests/document/EditScript.h"

#include <gtest/gtest.h>

#include <random>

namespace {

TEST(RandomEdits, UndoAndRedoOfEverythingRestoreTheTexts) {
    const std::string start = "int main() {\n\tif (a)  \n    b = 1;\n}\n\nlast\tline";
    for (unsigned seed = 1; seed <= 300; ++seed) {
        std::mt19937 random(seed);
        std::vector<uint8_t> script(200);
        for (uint8_t& byte : script)
            byte = static_cast<uint8_t>(random());
        const std::string failure = editscript::Run(start, script.data(), script.size());
        ASSERT_TRUE(failure.empty()) << "seed " << seed << ": " << failure;
    }
}

} // namespace
