// A miss on the real window sounds through the desktop's sound server: what reaches a null sink.
#include "FormFixture.h"

#include "platform/gui/EventSound.h"
#include "store/Utils.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// A PulseAudio daemon of the test's own, with one null sink, stopped whatever happens.
class SoundServer {
public:
    // Each early return leaves `ready_` false, and so does the loop when its time runs out.
    // `Ready()` then tells the test to skip rather than fail.
    SoundServer()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty())
            return;
        // The XDG base directory rules ask that a runtime directory be open to its owner alone,
        // and the daemon is given this folder as `XDG_RUNTIME_DIR`.
        QFile::setPermissions(runtime_.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                   QFile::ExeOwner);
        socket_ = runtime_.filePath(QStringLiteral("native"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Home and runtime directory both lie in the temporary folder, so what the daemon keeps
        // there stays apart from the user's own sound server and goes with the folder.
        env.insert(QStringLiteral("HOME"), runtime_.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        daemon_.setProcessEnvironment(env);
        // The daemon logs to stderr. Merging the channels lets `Log()` return that text through a
        // plain `readAll()`.
        daemon_.setProcessChannelMode(QProcess::MergedChannels);
        // No configuration of the machine's, no idle exit; root is warned, not refused.
        daemon_.start(QStringLiteral("pulseaudio"),
                      {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
                       QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--disable-shm=yes"),
                       QStringLiteral("--log-target=stderr"), QStringLiteral("-L"),
                       QStringLiteral("module-null-sink sink_name=lorvan_test"),
                       QStringLiteral("-L"),
                       QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=") +
                           socket_});
        if (!daemon_.waitForStarted(10000))
            return;
        QElapsedTimer waited;
        waited.start();
        // A started process does not yet answer on its socket, so `pactl` is asked until it lists
        // the sink. The loop also ends as soon as the daemon exits, which spares the rest of the
        // 20 seconds.
        while (waited.elapsed() < 20000 && daemon_.state() == QProcess::Running) {
            if (Pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sinks")})
                    .contains("lorvan_test")) {
                ready_ = true;
                break;
            }
            QTest::qWait(100);
        }
    }
    ~SoundServer()
    {
        // A polite stop comes first and a kill only after 5 seconds. The second wait lets the
        // process end before `runtime_` removes the folder under it.
        daemon_.terminate();
        if (!daemon_.waitForFinished(5000)) {
            daemon_.kill();
            daemon_.waitForFinished(5000);
        }
    }
    bool Ready() const { return ready_; }
    QString Address() const { return QStringLiteral("unix:") + socket_; }
    QByteArray Log() { return daemon_.readAll(); }

    // The server's address goes into the child's environment only, so the test process keeps its
    // own. If `pactl` cannot start or gets no answer, the output lacks the sink's name and the
    // caller simply tries again.
    QByteArray Pactl(const QStringList& args) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PULSE_SERVER"), Address());
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("pactl"), args);
        if (!p.waitForFinished(10000))
            p.kill();
        return p.readAllStandardOutput();
    }

private:
    // Declared before `daemon_`, therefore destroyed after it: the folder with the socket outlives
    // the process that uses it.
    QTemporaryDir runtime_;
    QString socket_;
    QProcess daemon_;
    bool ready_ = false;
};

// Records what the null sink plays, as 16-bit samples, while it lives.
class SinkRecording {
public:
    // Returns without waiting for `parec`; call `Started()` before relying on samples. The server
    // is only read for its address here, but must stay alive for the recording to go on.
    explicit SinkRecording(const SoundServer& server)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PULSE_SERVER"), server.Address());
        recorder_.setProcessEnvironment(env);
        recorder_.start(QStringLiteral("parec"),
                        {QStringLiteral("--device=lorvan_test.monitor"), QStringLiteral("--raw"),
                         QStringLiteral("--format=s16le"), QStringLiteral("--channels=1"),
                         QStringLiteral("--rate=8000"), QStringLiteral("--latency-msec=20")});
    }
    ~SinkRecording()
    {
        recorder_.kill();
        recorder_.waitForFinished(5000);
    }
    bool Started() { return recorder_.waitForStarted(10000); }
    // Reads on for `ms` and starts the loudest sample anew.
    void Drain(int ms)
    {
        // No 16-bit sample reaches 65536 (the largest magnitude is 32768), so this call never
        // stops early and reads for the full `ms`.
        PeakWithin(ms, 1 << 16);
        peak_ = 0;
    }
    // The loudest sample recorded until then, reading for at most `ms`.
    int PeakWithin(int ms, int enough)
    {
        // `peak_` carries over between calls: if an earlier call already found `enough`, this one
        // returns at once without reading. `Drain` is what resets it.
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < ms && peak_ < enough) {
            // Waits in slices of 100 ms, so the time limit is checked even while nothing arrives.
            recorder_.waitForReadyRead(100);
            data_ += recorder_.readAllStandardOutput();
            // Goes on from the first byte not yet scanned and takes whole samples only. With 5
            // bytes there, the samples at 0 and 2 are read and `scanned_` becomes 4; the fifth
            // byte waits for its other half.
            for (qsizetype i = scanned_; i + 1 < data_.size(); i += 2) {
                int16_t sample;
                // Copied out because the bytes in the array need not be aligned for an `int16_t`.
                std::memcpy(&sample, data_.constData() + i, 2);
                peak_ = std::max(peak_, std::abs(static_cast<int>(sample)));
                scanned_ = i + 2;
            }
        }
        return peak_;
    }

private:
    QProcess recorder_;
    QByteArray data_;
    qsizetype scanned_ = 0;
    int peak_ = 0;
};

// The only key maps か to "ka", so 'k' begins the right answer, while 'q' fits nowhere in it and
// counts as a miss.
TEST(MissSound, AMissOnTheWindowReachesTheSoundServersSink)
{
    SoundServer server;
    if (!server.Ready())
        GTEST_SKIP() << "pulseaudio could not be run here: " << server.Log().toStdString();
    qputenv("PULSE_SERVER", server.Address().toUtf8()); // before the program's first sound
    SinkRecording sink(server);
    ASSERT_TRUE(sink.Started()) << "parec is needed (pulseaudio-utils)";

    FormFixture f({{S("か"), "ka"}}, {{S("基礎"), {S("か")}}});
    ASSERT_TRUE(f.Show());
    // The window's own beep, not the recorder's.
    Dialogs::BoxSink* recorder = Dialogs::InstallSink(nullptr);
    QTest::keyClick(&f.Form(), Qt::Key_F5);
    QTest::keyClick(&f.Form(), 'k'); // right: no sound
    // With no sound, this reads for the full 1500 ms; a sample of 64 or more would end it early
    // and fail the check.
    EXPECT_LT(sink.PeakWithin(1500, 64), 64) << "a right key sounds nothing";
    // Each miss sounds, the first and those after it.
    for (int miss = 1; miss <= 3; ++miss) {
        QTest::keyClick(&f.Form(), 'q');
        EXPECT_GE(sink.PeakWithin(10000, 300), 300) << "miss " << miss << " reached the sink";
        // Also resets the peak, without which the next miss would pass on the samples of this one.
        sink.Drain(1500); // the bell has ended
    }
    // Put back before `f` ends, since its `BoxRecorder` then reinstalls the sink that it had
    // replaced itself.
    Dialogs::InstallSink(recorder);
    EXPECT_EQ(f.Run().MissCount(), 3);
}

TEST(MissSound, WithoutASoundServerTheBellRingsInsteadOnTheApplicationsThread)
{
    QTemporaryDir nowhere;
    // The sound server's address, where none answers.
    qputenv("PULSE_SERVER", ("unix:" + nowhere.filePath(QStringLiteral("none"))).toUtf8());
    int bells = 0;
    {
        // The inner scope destroys `sound` before the final count, while `bells`, which its
        // callback refers to, lives on.
        EventSound sound([&bells] { ++bells; });
        sound.Play("bell");
        EXPECT_EQ(bells, 0) << "the fallback comes back to the application's thread";
        QElapsedTimer waited;
        waited.start();
        // `qWait` runs the event loop, which a callback handed to this thread needs in order to
        // arrive.
        while (bells == 0 && waited.elapsed() < 10000)
            QTest::qWait(20);
    }
    // Delivers whatever is still queued after `sound` is gone, so that a second ring would show in
    // the count.
    QCoreApplication::processEvents();
    EXPECT_EQ(bells, 1);
}

} // namespace
