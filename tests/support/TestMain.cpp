// The main of every test program: a headless application object under the program's guard.
#include "platform/gui/GuardedApplication.h"
#include "platform/linux/SingleInstance.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <unistd.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    GuardedApplication app(argc, argv);
    // Keep the second-copy check of tests apart from a Lorvan the user has open.
    SingleInstance::SetScopeForTesting(QStringLiteral("-test%1").arg(getpid()));
    return RUN_ALL_TESTS();
}
