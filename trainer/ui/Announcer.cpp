/*
 * Turns the moments of a run into translated sentences and hands them to assistive technology.
 * Each moment's method only fills in its sentence and passes it to Announce, which sets the
 * accessible name, reports the widget as shown and then emits the signal. The notification role
 * and the visible state come from a custom accessible interface, supplied by a factory that the
 * first constructor installs.
 */
#include "ui/Announcer.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>

namespace {

class AnnouncerAccessible : public QAccessibleWidget {
public:
    explicit AnnouncerAccessible(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::Notification)
    {
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.invisible = false; // sizeless, yet what it says is meant to be heard
        s.focusable = false;
        return s;
    }
};

// Returning null leaves the object to other factories and Qt's own interfaces, so other widgets
// are unaffected. The literal has to match the class name in the meta-object: renaming the class
// without it would lose the notification role.
QAccessibleInterface* MakeAnnouncerAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String("Announcer") && object && object->isWidgetType())
        return new AnnouncerAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

void InstallAnnouncerAccessibleOnce()
{
    // A local static is initialised once, so further announcers don't install the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(MakeAnnouncerAccessible);
        return true;
    }();
    (void)installed;
}

} // namespace

Announcer::Announcer(QWidget* parent) : QWidget(parent)
{
    InstallAnnouncerAccessibleOnce();
    setObjectName(QStringLiteral("Announcer"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(0, 0, 0, 0);
}

void Announcer::Announce(const QString& text)
{
    setAccessibleName(text); // sends the name change
    // A notification shown is spoken at once; the same words twice are two announcements.
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
    emit Announced(text);
}

void Announcer::RunStarted(const QString& line, const QString& firstKey)
{
    // Both values go into one arg call, so a "%2" inside the typed line is not taken for a
    // placeholder.
    Announce(QCoreApplication::translate("Announcer", "練習開始。%1。最初のキーは %2")
                 .arg(line, firstKey));
}

void Announcer::NextLine(const QString& line, const QString& firstKey)
{
    Announce(QCoreApplication::translate("Announcer", "次の行。%1。最初のキーは %2")
                 .arg(line, firstKey));
}

void Announcer::PreviousLine(const QString& line, const QString& firstKey)
{
    Announce(QCoreApplication::translate("Announcer", "前の行。%1。最初のキーは %2")
                 .arg(line, firstKey));
}

void Announcer::Miss(const QString& expectedKey)
{
    Announce(QCoreApplication::translate("Announcer", "ミス。キーは %1").arg(expectedKey));
}
