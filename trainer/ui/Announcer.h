// What a screen reader is to say during a run, given to it as a notification of the window.
#pragma once
#include <QString>
#include <QWidget>

// An empty, sizeless widget whose accessible role is a notification: each announcement becomes
// its name and is shown to assistive technology anew, which screen readers speak at once
// wherever the keyboard focus is. It draws nothing and takes no room or focus.
class Announcer : public QWidget {
    Q_OBJECT
public:
    explicit Announcer(QWidget* parent);

    void Announce(const QString& text);
    // The moments of a run: its start and each next (or previous) line with the line and its
    // first key, a miss
    // with the key that was expected.
    void RunStarted(const QString& line, const QString& firstKey);
    void NextLine(const QString& line, const QString& firstKey);
    void PreviousLine(const QString& line, const QString& firstKey);
    void Miss(const QString& expectedKey);

signals:
    // Each announcement, as it goes to assistive technology.
    void Announced(const QString& text);
};
