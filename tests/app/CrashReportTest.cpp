#include "app/CrashReport.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

enum class Cause { RealFault, Abort, Raise };

struct CrashCase {
    const char* name;
    int signal;
    Cause cause;
};

// A child installs the handlers and crashes; the parent sees it die of the signal and reads the
// report the handler left in the folder.
TEST(CrashReportTest, CrashWritesAReportThenDiesOfTheSameSignal) {
    const CrashCase cases[] = {
        {"SIGSEGV", SIGSEGV, Cause::RealFault}, {"SIGABRT", SIGABRT, Cause::Abort},
        {"SIGFPE", SIGFPE, Cause::Raise},       {"SIGBUS", SIGBUS, Cause::Raise},
        {"SIGILL", SIGILL, Cause::Raise},
    };
    for (const CrashCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        // An inaccessible page: touching it is a genuine fault with a known address.
        void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(page, MAP_FAILED);

        std::fflush(nullptr);
        const pid_t child = fork();
        if (child == 0) {
            const rlimit noCore{0, 0}; // the default action would leave a core file here
            setrlimit(RLIMIT_CORE, &noCore);
            InstallCrashHandlers(folder.Path());
            if (c.cause == Cause::RealFault)
                *static_cast<volatile char*>(page) = 1;
            else if (c.cause == Cause::Abort)
                std::abort();
            else
                raise(c.signal);
            _exit(0); // survived: the parent reports it
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        munmap(page, 4096);
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << status;
        EXPECT_EQ(WTERMSIG(status), c.signal);

        const std::string report = ReadTestFile(folder / "scrivlet.dmp");
        EXPECT_NE(report.find("signal " + std::to_string(c.signal) + " (" + c.name + ")"),
                  std::string::npos)
            << report;
        EXPECT_NE(report.find("backtrace:\n"), std::string::npos);
        EXPECT_NE(report.find("memory map:\n"), std::string::npos);
        // The memory map names the program itself.
        EXPECT_NE(report.find("tests_app"), std::string::npos);
        if (c.cause == Cause::RealFault) {
            char address[32];
            std::snprintf(address, sizeof address, "address %#lx\n",
                          reinterpret_cast<unsigned long>(page));
            EXPECT_NE(report.find(address), std::string::npos) << report.substr(0, 200);
        }
    }
}

} // namespace
