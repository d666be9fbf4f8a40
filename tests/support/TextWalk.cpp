/*
 * Collects the texts a window can show and finds those that do not fit where they are drawn.
 * `WindowTexts` walks the widget tree and the menus of its menu bars, recording each text with the
 * path that leads to it. `ClippedTexts` measures texts in the widget's own font against the room
 * the style leaves, then looks for texts that run under a neighbouring control. `EnglishInterface`
 * switches the application's translation for its lifetime, and `HasJapanese` tells whether a text
 * still holds Japanese characters. Layout and translation must be in place before a walk, as the
 * texts and sizes are read as they stand.
 */
#include "TextWalk.h"

#include "platform/UiLanguage.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QTranslator>

bool HasJapanese(const QString& text)
{
    // Covers CJK punctuation and kana, the ideographs, and half-width katakana. Full-width Latin
    // letters such as U+FF21 lie outside these ranges and do not count.
    static const QRegularExpression japanese(
        QStringLiteral("[\\x{3000}-\\x{30FF}\\x{3400}-\\x{9FFF}\\x{FF66}-\\x{FF9F}]"));
    return japanese.match(text).hasMatch();
}

namespace {

QString Name(const QObject* o)
{
    return o->objectName().isEmpty() ? QString::fromLatin1(o->metaObject()->className())
                                     : o->objectName();
}

// Unlike `WidgetTexts`, this records empty texts too, so an entry without an accessible name still
// appears in the list.
void MenuTexts(QMenu* menu, const QString& where, bool kana, std::vector<ShownText>& out)
{
    // Once set, the mark is passed down, so every submenu below the kana course menu carries it as
    // well.
    kana = kana || menu->objectName() == QLatin1String("mnuCourseKana");
    // Lets slots that fill or update the menu on opening do their work, without showing it. The
    // matching `aboutToHide` follows once its entries have been read.
    emit menu->aboutToShow();
    out.push_back({(where + " title").toStdString(), menu->title(), kana});
    out.push_back({(where + " accessible name").toStdString(), menu->accessibleName(), kana});
    for (QAction* action : menu->actions()) {
        const QString at = where + " > " + action->text();
        if (action->menu())
            MenuTexts(action->menu(), at, kana, out);
        else
            out.push_back({at.toStdString(), action->text(), kana});
        // An action without a tool tip of its own answers with one made from its text. For "E&xit"
        // that is "Exit", equal to the text without its ampersand, so an empty tool tip is
        // recorded instead.
        out.push_back({(at + " tool tip").toStdString(),
                       action->toolTip() == QString(action->text()).remove('&') ? QString()
                                                                                : action->toolTip(),
                       kana});
    }
    emit menu->aboutToHide();
}

void WidgetTexts(QWidget* w, const QString& where, const std::function<bool(const QWidget*)>& skip,
                 std::vector<ShownText>& out)
{
    // Skipping a widget leaves out its whole subtree. An empty `skip` function visits everything.
    if (skip && skip(w))
        return;
    const auto add = [&](const char* what, const QString& text) {
        if (!text.isEmpty())
            out.push_back({(where + " " + what).toStdString(), text});
    };
    if (w->isWindow())
        add("window title", w->windowTitle());
    add("tool tip", w->toolTip());
    add("accessible name", w->accessibleName());
    add("accessible description", w->accessibleDescription());
    // These checks are independent rather than an else chain, so one widget can add texts of
    // several kinds.
    if (auto* label = qobject_cast<QLabel*>(w))
        add("text", label->text());
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        add("text", button->text());
    if (auto* combo = qobject_cast<QComboBox*>(w))
        for (int i = 0; i < combo->count(); ++i)
            add("item", combo->itemText(i));
    // A view may have no model yet, hence the second condition.
    if (auto* view = qobject_cast<QAbstractItemView*>(w); view && view->model())
        for (int c = 0; c < view->model()->columnCount(); ++c)
            add("column", view->model()->headerData(c, Qt::Horizontal).toString());
    if (auto* tabs = qobject_cast<QTabBar*>(w))
        for (int i = 0; i < tabs->count(); ++i)
            add("tab", tabs->tabText(i));
    if (auto* bar = qobject_cast<QMenuBar*>(w))
        for (QAction* action : bar->actions())
            if (action->menu())
                MenuTexts(action->menu(), where + " > " + action->text(), false, out);
    // Menus are left out here because they are reached through the actions of the menu bar;
    // otherwise they would be listed twice.
    for (QObject* child : w->children())
        if (auto* cw = qobject_cast<QWidget*>(child); cw && !qobject_cast<QMenu*>(cw))
            WidgetTexts(cw, where + "/" + Name(cw), skip, out);
}

// Lines are drawn one below the other, so the widest one decides, not their sum.
int TextWidth(const QWidget* w, const QString& text)
{
    int widest = 0;
    for (const QString& line : text.split('\n'))
        widest = std::max(widest, w->fontMetrics().horizontalAdvance(line));
    return widest;
}

// A mnemonic's ampersand is not drawn.
QString Drawn(const QString& text)
{
    // A doubled ampersand stands for a real one and is parked as "\1" while the single ones go.
    // "Save && E&xit" becomes "Save & Exit".
    return QString(text).replace(QStringLiteral("&&"), "\1").remove('&').replace('\1', '&');
}

} // namespace

std::vector<ShownText> WindowTexts(QWidget* root, const std::function<bool(const QWidget*)>& skip)
{
    std::vector<ShownText> out;
    WidgetTexts(root, Name(root), skip, out);
    return out;
}

// Returns one readable line per fault, and an empty list when everything fits. The root itself is
// not measured, only its descendants.
std::vector<std::string> ClippedTexts(QWidget* root)
{
    std::vector<std::string> faults;
    const auto fault = [&](const QWidget* w, const QString& text, int need, int room) {
        faults.push_back((Name(w) + ": \"" + text + "\" needs " + QString::number(need) +
                          " px, has " + QString::number(room))
                             .toStdString());
    };
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    // Where each text is drawn, to find one running under a neighbour.
    std::vector<std::pair<QWidget*, QRect>> drawn;
    for (QWidget* w : widgets) {
        // `isVisibleTo` asks whether the widget would show if `root` did, so the root need not be
        // on screen. Widgets hidden on their own account, such as pages of tabs not chosen, are
        // passed over.
        if (!w->isVisibleTo(root) || w->isWindow())
            continue;
        QRect room;
        QString text;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            // A wrapping label breaks its text to the width it has, so a single-line width says
            // nothing about it.
            if (label->wordWrap() || label->text().isEmpty())
                continue;
            // `QLabel` treats an ampersand as a mnemonic only when it has a buddy; otherwise it is
            // drawn and takes up room.
            text = label->buddy() ? Drawn(label->text()) : label->text();
            // An unset indent is -1 and must not widen the room. With margin 2 and indent -1,
            // contents 100 px wide leave 96.
            const int margin = label->margin() + std::max(0, label->indent());
            room = label->contentsRect().adjusted(margin, 0, -margin, 0);
        } else if (auto* button = qobject_cast<QPushButton*>(w)) {
            QStyleOptionButton option;
            option.initFrom(button);
            // A style may reserve space for the default button's frame, so the option has to carry
            // this flag for the contents rectangle to be right.
            if (button->autoDefault())
                option.features |= QStyleOptionButton::AutoDefaultButton;
            text = Drawn(button->text());
            room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
            // The label keeps the style's margin from the frame on either side.
            room.adjust(2, 0, -2, 0);
        } else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
            auto* button = static_cast<QAbstractButton*>(w);
            QStyleOptionButton option;
            option.initFrom(button);
            text = Drawn(button->text());
            room = button->style()->subElementRect(qobject_cast<QCheckBox*>(w)
                                                       ? QStyle::SE_CheckBoxContents
                                                       : QStyle::SE_RadioButtonContents,
                                                   &option, button);
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            QStyleOptionComboBox option;
            option.initFrom(combo);
            option.editable = combo->isEditable();
            // The edit field is the part without the arrow, which is what an item has to fit into
            // once chosen.
            room = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                  QStyle::SC_ComboBoxEditField, combo);
            // Every item is measured, not just the current one. `text` stays empty for combo
            // boxes, so they skip the check for running under a neighbour.
            for (int i = 0; i < combo->count(); ++i)
                if (const int need = TextWidth(combo, combo->itemText(i)); need > room.width())
                    fault(combo, combo->itemText(i), need, room.width());
        } else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
            for (int i = 0; i < tabs->count(); ++i) {
                const QRect tab = tabs->tabRect(i);
                const QString drawn = Drawn(tabs->tabText(i));
                if (const int need = TextWidth(tabs, drawn); need > tab.width())
                    fault(tabs, drawn, need, tab.width());
                // `right()` is the last pixel inside, so the width needed is one more. A tab at x
                // 250 that is 60 wide ends at pixel 309 and needs 310; a bar of 300 cuts it off.
                if (tab.right() >= tabs->width())
                    fault(tabs, drawn, tab.right() + 1, tabs->width());
            }
        } else if (auto* bar = qobject_cast<QMenuBar*>(w)) {
            for (QAction* action : bar->actions()) {
                const QRect item = bar->actionGeometry(action);
                // An empty rectangle means the bar gave the item no place, which counts as a fault
                // like one that reaches past the edge.
                if (item.isEmpty() || !bar->rect().contains(item))
                    fault(bar, Drawn(action->text()), item.right() + 1, bar->width());
            }
        }
        if (!text.isEmpty()) {
            const int need = TextWidth(w, text);
            if (need > room.width())
                fault(w, text, need, room.width());
            // For a button the whole widget counts as drawn. A label is often wider than its text,
            // so only the inked part is kept and its blank rest may lie under a neighbour.
            QRect inked = w->geometry();
            if (auto* label = qobject_cast<QLabel*>(w)) {
                const Qt::Alignment h = label->alignment() & Qt::AlignHorizontal_Mask;
                // With room from 0 to 99 and a text of 40 px, the text starts at 60 when aligned
                // right, at 49 - 20 = 29 when centred, and at 0 otherwise.
                const int left = h & Qt::AlignRight     ? room.right() + 1 - need
                                 : h & Qt::AlignHCenter ? room.center().x() - need / 2
                                                        : room.left();
                // Mapped to the parent's coordinates, the ones `geometry()` uses, so that the
                // rectangles can be compared below.
                inked = QRect(w->mapToParent(QPoint(left, 0)), QSize(need, w->height()));
            }
            drawn.emplace_back(w, inked);
        }
        // Combo boxes are named separately because their `text` is empty here although they do
        // show text.
        if ((!text.isEmpty() || qobject_cast<QComboBox*>(w)) && w->parentWidget() &&
            !w->parentWidget()->rect().contains(w->geometry()))
            faults.push_back((Name(w) + " sticks out of " + Name(w->parentWidget())).toStdString());
    }
    // A second pass, since a neighbour may come later in the list than the text it covers. Only
    // siblings are compared, as their geometries share one coordinate system; two overlapping
    // buttons are reported once from each side.
    for (const auto& [w, inked] : drawn)
        for (QWidget* other : widgets)
            if (other != w && other->parentWidget() == w->parentWidget() &&
                other->isVisibleTo(root) && !other->isWindow() &&
                (qobject_cast<QAbstractButton*>(other) || qobject_cast<QComboBox*>(other)) &&
                inked.intersects(other->geometry()))
                faults.push_back((Name(w) + " runs under " + Name(other)).toStdString());
    return faults;
}

EnglishInterface::EnglishInterface()
    : translator_(UiLanguage::InstallEnglish(*QCoreApplication::instance()))
{
}

EnglishInterface::~EnglishInterface()
{
    // Without a translator there is nothing to undo. It is taken out of the application before it
    // is deleted, so no lookup can reach a dead object.
    if (translator_) {
        QCoreApplication::removeTranslator(translator_);
        delete translator_;
    }
}
