// Finding another running copy of the program: each copy listens on a per-user local socket named
// after its application title; a copy that can connect to it has found another copy.
#pragma once
#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;

class SingleInstance : public QObject {
public:
    explicit SingleInstance(QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when a copy is listening under the title.
    static bool IsRunning(const QString& title);
    // Starts listening under the title, so that later copies find this one.
    void Listen(const QString& title);

    // Tests: keeps the names of a test run apart from a copy the user has open.
    static void SetScopeForTesting(const QString& scope);

private:
    std::unique_ptr<QLocalServer> server_;
};
