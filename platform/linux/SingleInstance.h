// Finding another copy of the program running in the same user's session on the same display.
//
// Each copy listens on a Unix socket of its own in the session's runtime folder (XDG_RUNTIME_DIR,
// else a private folder that Qt makes for the user), named after the application title, the
// display and the copy itself. A copy that can connect to another copy's socket has found it. A
// socket is removed by its own copy only (or, once that copy has died, by the next check), so
// closing one copy never hides another.
#pragma once
#include <QString>
#include <memory>

class QSocketNotifier;

class SingleInstance {
public:
    // The display is the one this process shows its windows on.
    explicit SingleInstance(const QString& title);
    SingleInstance(const QString& title, const QString& display);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when another copy of this title listens in this session on this display.
    bool OtherIsRunning() const;
    // Starts listening, so that later copies find this one. Without a safe runtime folder the
    // copy stays unseen (no check is better than one any other user could answer).
    void Listen();
    bool IsListening() const { return fd_ >= 0; }

    // The display of this process: the X display (screen number dropped) or the Wayland one.
    static QString CurrentDisplay();
    // A display name as a part of a file name: ":0.0", "unix:0" and ":0" are one display.
    static QString DisplayKey(const QString& display);

    // Tests: keeps the names of a test run apart from a copy the user has open.
    static void SetScopeForTesting(const QString& scope);

private:
    QString Prefix() const;

    QString folder_;
    QString prefix_; // every socket of this title and display begins so
    QString path_;   // this copy's socket, once listening
    int fd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
};
