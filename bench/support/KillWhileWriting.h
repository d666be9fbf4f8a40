// Kill -9 in the middle of writes: a child process writes numbered items one after another and is
// killed at a random moment inside a write, again and again; the caller checks what each kill
// left behind.
#pragma once
#include <functional>

namespace Bench {

// Runs in the child: writes the items numbered from `first` on, calling Begin before each write
// and Acknowledge once it has returned. It never returns.
using Writer = std::function<void(int first, int ackFd)>;
// Runs in the parent after each kill, with the round and the last number acknowledged; returns
// the last number written (one written but not acknowledged counts), which the next child
// continues after.
using Check = std::function<int(int round, int lastAck)>;

// Tells the parent that the write of item n begins: the kill moments are counted from it, so that
// a child whose start or first write is slow (a slow disk) is still killed inside a write.
void Begin(int ackFd, int n);
// Tells the parent that item n is written; a child that cannot tell it ends (status 4).
void Acknowledge(int ackFd, int n);

// `kills` rounds. In each, the child is let write 0 to 2 items whole, and is killed 200 µs to
// maxDelayUs after the next write began, or up to one and a half times the longest write seen when
// writes take longer than that (the same moments in every run on the same disk). False, after
// saying so, when a child ended by itself, fell silent for 10 s or could not be started.
bool KillWhileWriting(int kills, int maxDelayUs, const Writer& writer, const Check& check);

} // namespace Bench
