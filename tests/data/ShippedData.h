// The shipped key maps and questions, and a typist that follows the trainer's matching rules.
#pragma once
#include <string>
#include <vector>

namespace ShippedData {

// The shipped files as the program reads them (CP932 path relative to data/).
std::vector<std::string> Lines(const std::string& relative);

// Puts the shipped key maps into the program-wide tables.
void LoadKeyMaps();

// Types `keys` into `text` with the key map of the current input mode: units are cut by the real
// SearchKeyMap; within a unit the first sequence that begins with the keys so far is followed,
// with the trainer's case folding. Returns an empty text when the keys type the text exactly,
// else what went wrong (UTF-8).
std::string TypeThrough(const std::string& text, const std::string& keys);

// The typing units of `text` (UTF-8 each) that the current key map does not cover.
std::vector<std::string> UnsupportedUnits(const std::string& text);

// The keys the trainer shows for `text`: the first sequence of every unit, one after another.
std::string ShownKeys(const std::string& text);

// Whether the keyboard gives `key` in the current input mode: a printable ASCII character (in
// kana input after switching to alphanumeric input), or in kana input a kana of a JIS key.
bool KeyboardGives(unsigned char key);

} // namespace ShippedData
