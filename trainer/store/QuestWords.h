// The words of the question files of the list, for the weak-spot drill.
#pragma once
#include "core/WeakDrill.h"

#include <string>
#include <vector>

namespace WeakDrill {

// The words of the question files of the list, read without touching the question in hand.
std::vector<std::string> WordsOfQuestList();

} // namespace WeakDrill
