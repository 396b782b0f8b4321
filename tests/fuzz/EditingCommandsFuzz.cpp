// Editing commands decoded from the input run on a small document; the caret must stay inside it
// and undoing every step must give back the starting text.
#include "tests/document/EditScript.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string failure = editscript::Run("ab\n\tcd  \n  efg\n\nh", data, size);
    if (!failure.empty()) {
        std::fprintf(stderr, "%s\n", failure.c_str());
        std::abort();
    }
    return 0;
}
