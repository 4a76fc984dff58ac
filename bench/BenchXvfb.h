#pragma once
// Shared by the benchmarks that measure in real windows: starting helper programs (an X server
// of their own, xdotool) and an Xvfb on a display that the server picks itself, stopped when
// the benchmark ends.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace bench {

/// Whether `tool` is an executable file in a folder of PATH.
inline bool onPath(const std::string& tool) {
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "";
    std::size_t start = 0;
    while (start <= folders.size()) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        const std::string folder = folders.substr(start, end - start);
        const std::string candidate = (folder.empty() ? "." : folder) + "/" + tool;
        if (access(candidate.c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

/// Starts `argv` (looked up on PATH) with no input and its output thrown away; descriptors
/// without close-on-exec stay open in it. -1 when it cannot be started.
inline pid_t spawnQuiet(const std::vector<std::string>& argv) {
    if (argv.empty()) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    const int error = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : -1;
}

/// Runs `argv` to its end; whether it exited with 0.
inline bool runQuiet(const std::vector<std::string>& argv) {
    const pid_t pid = spawnQuiet(argv);
    if (pid < 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

/// Stops a process that the benchmark started: asked first, killed after two seconds.
inline void stopProcess(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

/// An Xvfb of 1280 x 800 pixels on a free display that the server finds itself (-displayfd),
/// stopped when the object goes.
class Xvfb {
  public:
    /// Starts the server and waits until it takes connections; display() stays "" (after a
    /// line on stderr) when it did not within ten seconds.
    Xvfb() {
        int fds[2];
        if (pipe(fds) != 0) {
            std::fprintf(stderr, "cannot make a pipe for Xvfb\n");
            return;
        }
        fcntl(fds[0], F_SETFD, FD_CLOEXEC);
        pid_ = spawnQuiet({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                           "1280x800x24", "-nolisten", "tcp"});
        close(fds[1]);
        if (pid_ < 0) {
            close(fds[0]);
            std::fprintf(stderr, "cannot start Xvfb (scripts/setup installs it)\n");
            return;
        }
        // The server writes its display number and a newline once it is ready.
        std::string number;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd ready{fds[0], POLLIN, 0};
            if (poll(&ready, 1, 100) <= 0) continue;
            char c = 0;
            if (read(fds[0], &c, 1) != 1) break;  // the server ended
            if (c == '\n') break;
            number += c;
        }
        close(fds[0]);
        if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
            std::fprintf(stderr, "Xvfb did not start\n");
            stopProcess(pid_);
            pid_ = -1;
            return;
        }
        display_ = ":" + number;
    }
    ~Xvfb() { stopProcess(pid_); }
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    /// ":N", or "" when the server did not start.
    const std::string& display() const { return display_; }

  private:
    pid_t pid_ = -1;
    std::string display_;
};

}  // namespace bench
