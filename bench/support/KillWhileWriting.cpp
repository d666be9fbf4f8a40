// The fork, kill and read-back loop of the kill -9 benchmarks.
#include "KillWhileWriting.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <random>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace Bench {

void Acknowledge(int ackFd, int n)
{
    if (write(ackFd, &n, sizeof n) != sizeof n)
        _exit(4);
}

bool KillWhileWriting(int kills, int maxDelayUs, const Writer& writer, const Check& check)
{
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> delayUs(200, maxDelayUs);
    int written = 0;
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
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        int n = 0;
        int lastAck = written;
        while (read(pipeFd[0], &n, sizeof n) == sizeof n)
            lastAck = n;
        close(pipeFd[0]);
        if (!WIFSIGNALED(status)) {
            std::printf("child %d ended by itself (status %d)\n", k, status);
            return false;
        }
        written = check(k, lastAck);
    }
    return true;
}

} // namespace Bench
