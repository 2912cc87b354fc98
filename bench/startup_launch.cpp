// Starts one program and reports how long it took from the start of its process to the moment
// the program itself reports (a CLOCK_MONOTONIC time in nanoseconds, the first line of its
// stdout), and its peak resident memory over its whole life.
// Usage: startup_launch PROGRAM [ARGUMENTS...]  prints "<milliseconds> <peak kB> <CPU ms>", the
// last the program's user and system time over its whole life, which a busy machine disturbs
// less than the time to the paint.
// Exit status 1 when the program could not start, failed, or reported nothing.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

long long monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fputs("usage: startup_launch PROGRAM [ARGUMENTS...]\n", stderr);
        return 2;
    }
    int out[2];
    if (pipe(out) != 0) {
        std::perror("startup_launch: pipe");
        return 1;
    }
    const long long start = monotonicNs();
    const pid_t child = fork();
    if (child < 0) {
        std::perror("startup_launch: fork");
        return 1;
    }
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execv(argv[1], argv + 1);
        std::perror("startup_launch: exec");
        _exit(127);
    }
    close(out[1]);
    std::string report;
    char buffer[256];
    for (;;) {
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n > 0)
            report.append(buffer, static_cast<size_t>(n));
        else if (n == 0 || errno != EINTR)
            break;
    }
    close(out[0]);
    int status = 0;
    rusage usage{};
    while (wait4(child, &status, 0, &usage) < 0) {
        if (errno != EINTR) {
            std::perror("startup_launch: wait");
            return 1;
        }
    }
    const long long painted = std::strtoll(report.c_str(), nullptr, 10);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || painted <= start) {
        std::fprintf(stderr, "startup_launch: %s failed or reported no first paint\n", argv[1]);
        return 1;
    }
    const auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
    std::printf("%.1f %ld %.1f\n", static_cast<double>(painted - start) / 1e6, usage.ru_maxrss,
                ms(usage.ru_utime) + ms(usage.ru_stime));
    return 0;
}
