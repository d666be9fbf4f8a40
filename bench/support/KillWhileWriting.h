// Kill -9 in the middle of writes: a child process writes numbered items one after another and is
// killed at a random moment, again and again; the caller checks what each kill left behind.
#pragma once
#include <functional>

namespace Bench {

// Runs in the child: writes the items numbered from `first` on, and hands each number to
// Acknowledge once its write has returned. It never returns.
using Writer = std::function<void(int first, int ackFd)>;
// Runs in the parent after each kill, with the round and the last number acknowledged; returns
// the last number written (one written but not acknowledged counts), which the next child
// continues after.
using Check = std::function<int(int round, int lastAck)>;

// Tells the parent that item n is written; a child that cannot tell it ends (status 4).
void Acknowledge(int ackFd, int n);

// `kills` rounds, each child killed after 200 to maxDelayUs microseconds (the same moments in
// every run). False, after saying so, when a child ended by itself or no child could be started.
bool KillWhileWriting(int kills, int maxDelayUs, const Writer& writer, const Check& check);

} // namespace Bench
