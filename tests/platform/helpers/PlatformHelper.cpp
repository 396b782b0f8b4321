// Plays the other process in the platform tests.
//   platform_test_helper window                       opens the main window; prints the error
//                                                    and exits 1 when that fails, else exits 0
//   platform_test_helper send <folder> <path> [ms] forwards path (waiting ms for the reply);
//                                                    exits with the reply, or 100 when nobody
//                                                    listens; prints the error when there is one
//   platform_test_helper serve <folder> <reply>   listens, prints "ready" and each received
//                                                    path, answers reply; exits after one file
//   platform_test_helper hold <folder>             listens and never answers (to be killed)
#include "platform/MainWindow.h"
#include "platform/SingleInstance.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

SingleInstancePaths PathsIn(const std::string& folder) {
    return {folder, folder + "/test.socket", folder + "/test.lock"};
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "window") {
        MainWindow window;
        std::string error;
        if (!window.Create(-1, -1, 800, 600, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    if (argc < 3)
        return 2;
    const std::string mode = argv[1];
    const SingleInstancePaths paths = PathsIn(argv[2]);
    if (mode == "send" && (argc == 4 || argc == 5)) {
        std::string error;
        const std::chrono::milliseconds replyTime =
            argc == 5 ? std::chrono::milliseconds(std::atoi(argv[4])) : kHandOverReplyTime;
        const std::optional<int> reply = ForwardToRunningInstance(paths, argv[3], error, replyTime);
        if (!error.empty())
            std::printf("%s\n", error.c_str());
        return reply ? *reply : 100;
    }
    SingleInstanceServer server;
    std::string error;
    if (!server.Start(paths, error)) {
        std::printf("failed: %s\n", error.c_str());
        return 3;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    const int reply = argc > 3 ? std::atoi(argv[3]) : 0;
    bool done = false;
    for (int i = 0; i < 20000 && !done; ++i) {
        if (mode == "serve") {
            server.Poll([&](const std::string& file) {
                std::printf("open %s\n", file.c_str());
                std::fflush(stdout);
                done = true;
                return reply;
            });
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done ? 0 : 4;
}
