// A stored run for the benchmarks that fill a history: about 300 keystrokes over 12 keys and 40
// units, as a practice text gives.
#pragma once
#include "core/DrillEvents.h"
#include "platform/Cp932.h"
#include "store/History.h"

#include <random>
#include <string>

namespace BenchSupport {
// Draws only from the caller's generator, so the same seed and the same sequence of calls give the
// same runs; adding or reordering a draw changes every later one.
inline History::RunRecord SampleRun(int n, std::mt19937& random)
{
    History::RunRecord run;
    // Runs lie ten minutes apart; n is widened first because an int product would overflow from n
    // = 3580.
    run.utcMs = 1700000000000LL + std::int64_t{n} * 600000;
    run.offsetSec = 9 * 3600;
    run.questTitle = Cp932::Text("問題") + std::to_string(n % 20);
    run.mode = n % 3 == 0 ? InputMode::Kana : InputMode::Romaji;
    run.typeCount = 250 + static_cast<int>(random() % 100);
    run.missCount = static_cast<int>(random() % 20);
    run.elapsedSec = 60 + static_cast<int>(random() % 60);
    run.elapsedMs = run.elapsedSec * 1000;
    run.keyLayout = "JIS";
    const char* keys = "asdfghjklqwe";
    for (int i = 0; i < 300; ++i) {
        JudgedKey k;
        k.expected = std::string(1, keys[random() % 12]);
        // About one key in 15 is drawn again, and that draw may repeat the expected key, so hit is
        // compared rather than assumed.
        k.pressed = random() % 15 == 0 ? std::string(1, keys[random() % 12]) : k.expected;
        k.hit = k.expected == k.pressed;
        k.unit = "u" + std::to_string(random() % 40);
        k.mode = run.mode;
        k.msSincePrevious = 80 + static_cast<int>(random() % 400);
        run.keys.AddKey(k);
    }
    return run;
}

} // namespace BenchSupport
