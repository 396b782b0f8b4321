// Libraries opened at run time (printing's cairo and CUPS): what is found, and the one-line reason
// when a library or one of its functions is missing.
#include "platform/SharedLibrary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

TEST(SharedLibraryTest, OpensLibrariesAndFindsTheirFunctions) {
    struct Case {
        const char* file;
        const char* symbol;
        bool opens;
        bool found;
        const char* reasonNames; // a word the reason must hold, or "" for no reason
    };
    const Case cases[] = {
        {"libm.so.6", "cos", true, true, ""},
        {"libm.so.6", "no_such_function_here", true, false, "no_such_function_here"},
        {"libno-such-library.so.7", "cos", false, false, "libno-such-library.so.7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.symbol);
        SharedLibrary library(c.file);
        EXPECT_EQ(library.IsOpen(), c.opens);
        double (*function)(double) = nullptr;
        library.Bind(function, c.symbol);
        EXPECT_EQ(function != nullptr, c.found);
        if (function) {
            EXPECT_DOUBLE_EQ(function(0.5), std::cos(0.5)) << "the library's own function";
        }
        const std::string reason(c.reasonNames);
        if (reason.empty()) {
            EXPECT_TRUE(library.Error().empty()) << library.Error();
        } else {
            EXPECT_NE(library.Error().find(reason), std::string::npos) << library.Error();
            EXPECT_EQ(library.Error().find('\n'), std::string::npos) << "one line";
        }
    }
}

// A function that is missing does not hide the first one missing behind later ones.
TEST(SharedLibraryTest, TheFirstMissingFunctionIsNamed) {
    SharedLibrary library("libm.so.6");
    double (*first)(double) = nullptr;
    double (*second)(double) = nullptr;
    double (*present)(double) = nullptr;
    library.Bind(first, "missing_one");
    library.Bind(present, "sin");
    library.Bind(second, "missing_two");
    EXPECT_NE(library.Error().find("missing_one"), std::string::npos) << library.Error();
    EXPECT_EQ(library.Error().find("missing_two"), std::string::npos) << library.Error();
    EXPECT_NE(present, nullptr);
}

} // namespace
