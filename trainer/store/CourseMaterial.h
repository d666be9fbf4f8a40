// What the course's lessons are made of, read from the program folder: the word list (Course/)
// and the sentences of the shipped texts (Quest/).
#pragma once
#include "core/Course.h"
#include "store/Problem.h"

namespace Course {

struct LoadedMaterial {
    Material material;
    Utils::Problems problems; // a missing or unreadable file: the course works with what is left
};

// The word list's path: Course/Words.txt in the program folder (CP932).
std::string WordListPath();
LoadedMaterial LoadMaterial();

} // namespace Course
