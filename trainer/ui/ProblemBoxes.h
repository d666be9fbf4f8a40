// Shows the problems the store reports, one box each, in their order.
#pragma once
#include "store/Problem.h"

void ShowProblems(const Utils::Problems& problems);
