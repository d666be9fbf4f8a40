// Shows the problems the store reports, one box each, in their order.
#include "ui/ProblemBoxes.h"

#include "platform/gui/Dialogs.h"

void ShowProblems(const Utils::Problems& problems)
{
    for (const Utils::Problem& problem : problems) {
        // The beep is independent of the kind and comes before the problem's own box.
        if (problem.beep)
            Dialogs::Beep();
        // There is no default case: a new kind needs its own here, or it would show no box.
        switch (problem.kind) {
        case Utils::Problem::Kind::Error:
            Dialogs::ShowError(problem.text);
            break;
        case Utils::Problem::Kind::Warning:
            Dialogs::ShowWarning(problem.text);
            break;
        case Utils::Problem::Kind::Information:
            Dialogs::ShowInformation(problem.text);
            break;
        }
    }
}
