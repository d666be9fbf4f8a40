#include "platform/gui/ButtonKeys.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QWidget>

namespace {

class EnterFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        if (key->modifiers() & ~Qt::KeypadModifier)
            return false;
        auto* button = qobject_cast<QPushButton*>(watched);
        if (button && button->isEnabled())
            button->click();
        return true;
    }
};

} // namespace

namespace ButtonKeys {

void EnterPressesFocusedButton(QWidget* window)
{
    auto* filter = new EnterFilter(window); // owned by the window
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        // A dialog of its own (the file dialog) keeps its keys; a button the window made its
        // default on purpose (the About box's OK) keeps that role.
        if (button->window() != window || button->isDefault())
            continue;
        button->setAutoDefault(false);
        button->setDefault(false);
        button->installEventFilter(filter);
    }
}

} // namespace ButtonKeys
