/*
 * Reads the shipped data and replays keystrokes on it, so that tests can compare texts, keys and
 * key maps. The functions that cut a text share one loop: SearchKeyMap takes the unit at the front
 * of the rest, and its bytes are erased until nothing is left. They work on the program-wide key
 * maps and KanaMode, so LoadKeyMaps must run and the mode must be set before they are called.
 */
#include "ShippedData.h"

#include "TestSupport.h"
#include "platform/TextFile.h"
#include "store/Utils.h"
#include "ui/KanaInput.h"

#include <algorithm>

namespace ShippedData {

using namespace Utils;

std::vector<std::string> Lines(const std::string& relative)
{
    return TextFile::ReadLines(std::string(LORVAN_SOURCE_DATA "/") + relative);
}

void LoadKeyMaps()
{
    // The files are parsed once per run; each later call only assigns the tables again, which
    // restores them after a test has changed or reset them.
    static const KeyMapTable roma = ParseKeyMap(Lines("Env/rKeyMap.dat"));
    static const KeyMapTable kana = ParseKeyMap(Lines("Env/kKeyMap.dat"));
    RomaKeyMap = roma;
    KanaKeyMap = kana;
}

namespace {

const KeyMapTable& MapOfMode() { return KanaMode ? KanaKeyMap : RomaKeyMap; }

// One keystroke on the current unit; the sequence followed, or nullptr for a miss.
const std::string* Follow(const TypingUnit& unit, const std::string& candidate)
{
    // The earliest match wins even when a later sequence equals the candidate: with "abc" listed
    // before "ab", typing "ab" follows "abc" and the unit stays open.
    const auto found = std::find_if(unit.keys.begin(), unit.keys.end(), [&](const std::string& s) {
        return !s.empty() && s.compare(0, candidate.size(), candidate) == 0;
    });
    return found == unit.keys.end() ? nullptr : &*found;
}

} // namespace

std::string TypeThrough(const std::string& text, const std::string& keys)
{
    std::string rest = text;
    size_t next = 0;
    while (!rest.empty()) {
        TypingUnit unit = SearchKeyMap(MapOfMode(), rest);
        if (unit.unsupported)
            return "no row for " + U8(unit.text);
        std::string typed;
        for (;;) {
            if (next == keys.size())
                return "the keys end inside " + U8(unit.text) + " after \"" + typed + "\"";
            std::string candidate = typed + keys[next++];
            // Case counts only for a one-byte unit while CharDist is set. Otherwise the typed keys
            // and the first sequence are lowered; the later sequences are compared as the map has
            // them.
            if (unit.text.size() != 1 || !CharDist) {
                candidate = LowerAscii(candidate);
                unit.keys.front() = LowerAscii(unit.keys.front());
            }
            const std::string* followed = Follow(unit, candidate);
            if (!followed)
                return "miss at \"" + candidate + "\" on " + U8(unit.text);
            if (*followed == candidate)
                break;
            typed = candidate;
        }
        rest.erase(0, unit.text.size());
    }
    // Surplus keys are a failure too, so an empty result means that text and keys ended together.
    if (next != keys.size())
        return "keys left over: " + keys.substr(next);
    return {};
}

std::vector<std::string> UnsupportedUnits(const std::string& text)
{
    std::vector<std::string> units;
    std::string rest = text;
    while (!rest.empty()) {
        const TypingUnit unit = SearchKeyMap(MapOfMode(), rest);
        // A unit that occurs twice is listed twice, and the cut goes on behind it.
        if (unit.unsupported)
            units.push_back(U8(unit.text));
        rest.erase(0, unit.text.size());
    }
    return units;
}

std::string ShownKeys(const std::string& text)
{
    std::string keys;
    std::string rest = text;
    while (!rest.empty()) {
        const TypingUnit unit = SearchKeyMap(MapOfMode(), rest);
        keys += unit.keys.front();
        rest.erase(0, unit.text.size());
    }
    return keys;
}

bool KeyboardGives(unsigned char key)
{
    if (key >= 0x20 && key <= 0x7E)
        return true;
    if (!KanaMode)
        return false;
    if (key == 0xA6) // ｦ: Shift+0, supplied by the window itself
        return true;
    // Lookup leads from a key code to its kana, so the reverse is found by trying all 256 codes
    // with and without Shift.
    for (std::uint32_t code = 0; code < 256; ++code)
        for (const bool shift : {false, true})
            if (const KanaKeys::KanaChar kana = KanaKeys::Lookup(code, shift);
                kana.isKanaKey && kana.byte == key)
                return true;
    return false;
}

} // namespace ShippedData
