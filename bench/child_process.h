// A benchmark's measure of another program: run as its own process, so that its peak memory is its own.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

namespace est03::bench {

struct ChildRun {
    int code = -1; // the exit code, -1 when a signal ended it
    double seconds = 0;
    long peakKb = 0; // the peak resident memory of the child alone
    std::string errors;
};

// Runs the program args[0] (a path) with the rest as its arguments, collecting its stderr.
inline ChildRun runChild(const std::vector<std::string>& args) {
    int channel[2];
    if (pipe(channel) != 0)
        throw std::runtime_error("pipe");
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(channel[1], 2);
        close(channel[0]);
        close(channel[1]);
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(channel[1]);
    ChildRun run;
    char buffer[4096];
    for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;)
        run.errors.append(buffer, std::size_t(n));
    close(channel[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.peakKb = usage.ru_maxrss;
    return run;
}

} // namespace est03::bench
