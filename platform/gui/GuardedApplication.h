// The application object: every event handler runs under one guard that shows an uncaught error
// in the general error report and lets the program go on.
#pragma once
#include <QApplication>

// While the application object is being made, a platform that cannot open any display ends the
// program with a plain message on standard error and exit status 1, instead of Qt's abort.
class NoDisplayExit {
protected:
    NoDisplayExit();
    // The messages held back while the display was being opened go out as usual.
    void Release();

private:
    QtMessageHandler previous_;
};

// NoDisplayExit comes first, so it is in place before QApplication opens the display.
class GuardedApplication : private NoDisplayExit, public QApplication {
public:
    GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) { Release(); }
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
