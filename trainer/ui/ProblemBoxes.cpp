// Shows the problems the store reports, one box each, in their order.
#include "ui/ProblemBoxes.h"

#include "platform/gui/Dialogs.h"

void ShowProblems(const Utils::Problems& problems)
{
    for (const Utils::Problem& problem : problems) {
        if (problem.beep)
            Dialogs::Beep();
        if (problem.kind == Utils::Problem::Kind::Error)
            Dialogs::ShowError(problem.text);
        else
            Dialogs::ShowWarning(problem.text);
    }
}
