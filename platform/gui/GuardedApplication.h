// The application object: every event handler runs under one guard that shows an uncaught error
// in the general error report and lets the program go on.
#pragma once
#include <QApplication>

class GuardedApplication : public QApplication {
public:
    GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}
    bool notify(QObject* receiver, QEvent* event) override;
};

// Runs a piece of work under the same guard (used where no event is being delivered, such as
// while a window is being created). Returns false when an error was reported.
template <typename Work> bool RunGuarded(Work&& work);

void ReportCurrentException();

template <typename Work> bool RunGuarded(Work&& work)
{
    try {
        work();
        return true;
    } catch (...) {
        ReportCurrentException();
        return false;
    }
}
