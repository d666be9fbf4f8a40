// A temporary home folder for the current user: HOME points to it and XDG_CONFIG_HOME is unset
// while it lives; both are restored afterwards.
#pragma once
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>
#include <gtest/gtest.h>

class TempHome {
public:
    TempHome()
        : savedHome_(qgetenv("HOME")), savedConfig_(qgetenv("XDG_CONFIG_HOME")),
          hadConfig_(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
    {
        qputenv("HOME", dir_.path().toUtf8());
        qunsetenv("XDG_CONFIG_HOME");
    }
    ~TempHome()
    {
        qputenv("HOME", savedHome_);
        if (hadConfig_)
            qputenv("XDG_CONFIG_HOME", savedConfig_);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    QString Path() const { return dir_.path(); }

    // Writes user-dirs.dirs into a configuration folder (created when missing).
    static bool WriteUserDirs(const QString& configFolder, const QByteArray& contents)
    {
        QDir().mkpath(configFolder);
        QFile file(configFolder + "/user-dirs.dirs");
        return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
    }

private:
    QTemporaryDir dir_;
    QByteArray savedHome_;
    QByteArray savedConfig_;
    bool hadConfig_;
};

// The bytes of the Lorvan program that the build laid out, for a companion folder of a test.
inline QByteArray BuiltLorvan()
{
    QFile built(QStringLiteral(LORVAN_PROGRAM_DIR "/Lorvan"));
    EXPECT_TRUE(built.open(QIODevice::ReadOnly)) << "build the Lorvan target first";
    return built.readAll();
}
