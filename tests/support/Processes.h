// Several copies of the program at once: the work runs in child processes that start together.
#pragma once
#include <functional>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

// Runs work(i) for i in [0, count) in `count` child processes released at the same moment; true
// when every child ended with exit code 0 (an exception in a child counts as a failure). The
// children end with _exit, so no destructor of the test (a temporary folder, say) runs there.
inline bool RunInProcesses(int count, const std::function<void(int)>& work)
{
    int gate[2];
    if (pipe(gate) != 0)
        return false;
    std::vector<pid_t> children;
    for (int i = 0; i < count; ++i) {
        const pid_t pid = fork();
        if (pid == 0) {
            close(gate[1]);
            char c;
            while (read(gate[0], &c, 1) < 0) {
            } // returns 0 when the parent opens the gate
            try {
                work(i);
            } catch (...) {
                _exit(2);
            }
            _exit(0);
        }
        if (pid > 0)
            children.push_back(pid);
    }
    close(gate[0]);
    close(gate[1]); // every child starts now
    bool ok = static_cast<int>(children.size()) == count;
    for (const pid_t pid : children) {
        int status = 0;
        ok = waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0 && ok;
    }
    return ok;
}
