#include "platform/gui/AppIcon.h"

#include <QApplication>
#include <QEvent>
#include <QImageReader>
#include <QPixmap>
#include <QString>
#include <QTimer>
#include <QWidget>

namespace AppIcon {

QIcon Icon()
{
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128}) {
        // Named as PNG and read as PNG: a reader left to find the format itself asks every image
        // plugin whether it can read the file, which loads each plugin and its library.
        QImageReader reader(QStringLiteral(":/icons/%1x%1/apps/lorvan.png").arg(size), "png");
        reader.setAutoDetectImageFormat(false);
        const QImage image = reader.read();
        if (!image.isNull())
            icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

namespace {

// Waits for the window's first paint, then hands the icon on: the window manager takes it from
// a mapped window as well, and decoding it first would only hold up the first picture.
class FirstPaintWatch : public QObject {
public:
    explicit FirstPaintWatch(QWidget& window) : QObject(&window), window_(window)
    {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &window_ && event->type() == QEvent::Paint) {
            window_.removeEventFilter(this);
            QTimer::singleShot(0, qApp, [] { QApplication::setWindowIcon(Icon()); });
            deleteLater();
        }
        return false;
    }

private:
    QWidget& window_;
};

} // namespace

void SetAfterFirstPaint(QWidget& window) { new FirstPaintWatch(window); }

} // namespace AppIcon
