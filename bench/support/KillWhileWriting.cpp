// The fork, kill and read-back loop of the kill -9 benchmarks.
#include "KillWhileWriting.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <optional>
#include <random>
#include <thread>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Bench {

namespace {

using Clock = std::chrono::steady_clock;

void Tell(int ackFd, int value)
{
    if (write(ackFd, &value, sizeof value) != sizeof value)
        _exit(4);
}

// The next sign of the child: n > 0 an item written, n < 0 the write of item -n begun; nothing
// when the child has fallen silent or is gone.
std::optional<int> NextSign(int fd)
{
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 10000) <= 0)
        return std::nullopt;
    int n = 0;
    if (read(fd, &n, sizeof n) != sizeof n)
        return std::nullopt;
    return n;
}

} // namespace

void Begin(int ackFd, int n) { Tell(ackFd, -n); }

void Acknowledge(int ackFd, int n) { Tell(ackFd, n); }

bool KillWhileWriting(int kills, int maxDelayUs, const Writer& writer, const Check& check)
{
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> wholeWrites(0, 2);
    std::uniform_real_distribution<double> share(0.0, 1.0);
    auto longestWrite = std::chrono::microseconds(0);
    int written = 0;
    int insideWrites = 0; // kills that struck between a write's beginning and its return
    for (int k = 0; k < kills; ++k) {
        int pipeFd[2];
        if (pipe(pipeFd) != 0)
            return false;
        const pid_t child = fork();
        if (child < 0) {
            std::printf("round %d: no child process\n", k);
            return false;
        }
        if (child == 0) {
            close(pipeFd[0]);
            writer(written + 1, pipeFd[1]);
            _exit(5); // a writer is not to return
        }
        close(pipeFd[1]);
        // Follow the child's writes up to the beginning of the one to kill inside.
        const int whole = wholeWrites(random);
        const double at = share(random);
        int lastAck = written;
        int begun = 0;
        Clock::time_point began;
        bool silent = false;
        while (!silent) {
            const std::optional<int> sign = NextSign(pipeFd[0]);
            if (!sign) {
                silent = true;
                break;
            }
            if (*sign > 0) {
                lastAck = *sign;
                longestWrite = std::max(
                    longestWrite,
                    std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - began));
                continue;
            }
            began = Clock::now();
            if (++begun > whole)
                break;
        }
        if (!silent) {
            const double spanUs =
                std::max<double>(maxDelayUs, 1.5 * static_cast<double>(longestWrite.count()));
            const auto delay =
                std::chrono::microseconds(200 + static_cast<long>(at * (spanUs - 200)));
            std::this_thread::sleep_until(began + delay);
        }
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        int n = 0;
        bool inside = true; // the last sign read above was a beginning
        while (read(pipeFd[0], &n, sizeof n) == sizeof n) {
            inside = n < 0;
            if (n > 0)
                lastAck = n;
        }
        insideWrites += inside ? 1 : 0;
        close(pipeFd[0]);
        if (silent || !WIFSIGNALED(status)) {
            std::printf("child %d fell silent or ended by itself (status %d)\n", k, status);
            return false;
        }
        written = check(k, lastAck);
    }
    std::printf("kills inside a write (begun, not returned): %d of %d; longest write %.1f ms\n",
                insideWrites, kills, static_cast<double>(longestWrite.count()) / 1000.0);
    return true;
}

} // namespace Bench
