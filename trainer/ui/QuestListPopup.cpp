#include "ui/QuestListPopup.h"

#include "platform/Cp932.h"
#include "ui/QuestMenuModel.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QKeyEvent>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionMenuItem>
#include <algorithm>
#include <functional>
#include <queue>
#include <utility>
#include <vector>

namespace {

// A row drawn as the menu draws an item of its own: its font, palette and style, with room for
// the check mark that any row may carry.
QStyleOptionMenuItem MenuRowOption(const QMenu* menu, const QString& title, bool checked)
{
    QStyleOptionMenuItem option;
    option.initFrom(menu);
    option.state = menu->isEnabled() ? QStyle::State_Enabled : QStyle::State_None;
    option.font = menu->font();
    option.fontMetrics = QFontMetrics(option.font);
    option.menuItemType = QStyleOptionMenuItem::Normal;
    option.checkType = QStyleOptionMenuItem::NonExclusive;
    option.menuHasCheckableItems = true;
    option.checked = checked;
    // Shown as written: the menu would take a lone "&" as the mark of the item's key.
    option.text = QString(title).replace(QLatin1Char('&'), QStringLiteral("&&"));
    option.maxIconWidth = 0;
    option.reservedShortcutWidth = 0;
    option.menuRect = menu->rect();
    return option;
}

// The list inside the submenu: it takes the keys that move through the rows and the keys and
// clicks that choose one; every other key (Esc, Left, Right, letters) goes on to the menu.
class QuestListView : public QListView {
public:
    QuestListView(QMenu* menu, std::function<void(int)> choose)
        : menu_(menu), choose_(std::move(choose))
    {
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        switch (event->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
            QListView::keyPressEvent(event);
            event->accept();
            return;
        case Qt::Key_Space:
            if (!menu_->style()->styleHint(QStyle::SH_Menu_SpaceActivatesItem, nullptr, menu_))
                break;
            [[fallthrough]];
        case Qt::Key_Return:
        case Qt::Key_Enter:
            event->accept();
            if (currentIndex().isValid())
                choose_(currentIndex().row());
            return;
        default:
            break;
        }
        event->ignore();
    }

    // The row under the mouse is highlighted, as a menu item is.
    void mouseMoveEvent(QMouseEvent* event) override
    {
        const QModelIndex row = indexAt(event->position().toPoint());
        if (row.isValid() && row != currentIndex())
            setCurrentIndex(row);
        event->accept();
    }

    void mousePressEvent(QMouseEvent* event) override { mouseMoveEvent(event); }

    // A menu item is chosen when the button is released on it.
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        event->accept();
        const QModelIndex row = indexAt(event->position().toPoint());
        if (event->button() == Qt::LeftButton && row.isValid())
            choose_(row.row());
    }

    void mouseDoubleClickEvent(QMouseEvent* event) override { event->accept(); }

    bool viewportEvent(QEvent* event) override
    {
        // The mouse leaving takes the highlight with it, as it does from a menu item.
        if (event->type() == QEvent::Leave)
            setCurrentIndex(QModelIndex());
        return QListView::viewportEvent(event);
    }

private:
    QMenu* menu_;
    std::function<void(int)> choose_;
};

// The width of the widest title in `metrics`, without measuring each of a million titles: every
// title is given a bound from its characters (the widest single-byte character for each of its
// single-byte characters, the font's widest for each double-byte one), and titles are measured in
// the order of their bounds until no bound left can beat the widest measured. At most a thousand
// are measured: among more titles of the same bound the row may come out a little narrow for one
// of them, which then ends at the row's edge.
int WidestTitleWidth(const QuestMenuModel& model, const QFontMetrics& metrics)
{
    int narrow = 0;
    for (char16_t c = 0x20; c < 0x7F; ++c)
        narrow = std::max(narrow, metrics.horizontalAdvance(QChar(c)));
    for (char16_t c = 0xFF61; c <= 0xFF9F; ++c) // half-width kana
        narrow = std::max(narrow, metrics.horizontalAdvance(QChar(c)));
    const int wide = std::max({metrics.maxWidth(), metrics.horizontalAdvance(QChar(0x3042)),
                               metrics.horizontalAdvance(QChar(0x6F22))});

    // The rows with the largest bounds, largest last.
    constexpr size_t Candidates = 1000;
    using Bound = std::pair<long long, int>; // bound, row
    std::priority_queue<Bound, std::vector<Bound>, std::greater<Bound>> largest;
    for (int row = 0; row < model.Rows(); ++row) {
        const std::string_view title = model.TitleView(row);
        long long singles = 0;
        long long doubles = 0;
        for (size_t i = 0; i < title.size(); ++i) {
            if (Cp932::IsLeadByte(static_cast<unsigned char>(title[i])) && i + 1 < title.size()) {
                ++doubles;
                ++i;
            } else {
                ++singles;
            }
        }
        const Bound bound{singles * narrow + doubles * wide, row};
        if (largest.size() < Candidates)
            largest.push(bound);
        else if (bound.first > largest.top().first) {
            largest.pop();
            largest.push(bound);
        }
    }
    std::vector<Bound> order;
    order.reserve(largest.size());
    for (; !largest.empty(); largest.pop())
        order.push_back(largest.top());

    int widest = 0;
    for (auto it = order.rbegin(); it != order.rend() && it->first > widest; ++it)
        widest =
            std::max(widest, metrics.horizontalAdvance(Cp932::ToUnicode(model.Title(it->second))));
    return widest;
}

} // namespace

// Rows of one size, each drawn as the menu draws its items.
class QuestRowDelegate : public QAbstractItemDelegate {
public:
    QuestRowDelegate(QMenu* menu, const QAbstractItemView* view, QObject* parent)
        : QAbstractItemDelegate(parent), menu_(menu), view_(view)
    {
    }

    void SetRowSize(QSize size) { rowSize_ = size; }

    void paint(QPainter* painter, const QStyleOptionViewItem& item,
               const QModelIndex& index) const override
    {
        QStyleOptionMenuItem row =
            MenuRowOption(menu_, index.data(Qt::DisplayRole).toString(),
                          index.data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked);
        row.rect = item.rect;
        // The current row is the highlighted one, whether the mouse or the keys made it so.
        if (index == view_->currentIndex())
            row.state |= QStyle::State_Selected;
        menu_->style()->drawControl(QStyle::CE_MenuItem, &row, painter, menu_);
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return rowSize_;
    }

private:
    QMenu* menu_;
    const QAbstractItemView* view_;
    QSize rowSize_;
};

QuestListPopup::QuestListPopup(QMenu* menu, QuestMenuModel* model)
    : QWidgetAction(menu), menu_(menu), model_(model),
      list_(new QuestListView(menu, [this](int row) { Choose(row); })),
      rows_(new QuestRowDelegate(menu, list_, this))
{
    list_->setObjectName(QStringLiteral("QuestList"));
    list_->setModel(model_);
    list_->setItemDelegate(rows_);
    list_->setUniformItemSizes(true);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setMouseTracking(true);
    list_->setFocusPolicy(Qt::StrongFocus);
    // The menu's own background shows between and behind the rows.
    list_->setAutoFillBackground(false);
    list_->viewport()->setAutoFillBackground(false);
    setDefaultWidget(list_);
    menu_->addAction(this);
    connect(menu_, &QMenu::aboutToShow, this, &QuestListPopup::PrepareToShow);
    // The menu makes this its current item when it opens from the keyboard: the first row is
    // then highlighted, as the first item of a menu is.
    connect(this, &QAction::hovered, this, [this] {
        if (!list_->currentIndex().isValid() && model_->Rows() > 0)
            list_->setCurrentIndex(model_->index(0));
        list_->setFocus(Qt::TabFocusReason);
    });
}

void QuestListPopup::PrepareToShow()
{
    if (!fitted_)
        FitToScreen();
    // A menu opens at its top with no item highlighted.
    list_->setCurrentIndex(QModelIndex());
    list_->scrollToTop();
    list_->setFocus(Qt::PopupFocusReason);
}

void QuestListPopup::FitToScreen()
{
    fitted_ = true;
    menu_->ensurePolished();
    QStyle* style = menu_->style();
    const QFontMetrics metrics(menu_->font());
    const QStyleOptionMenuItem row = MenuRowOption(menu_, QString(), false);
    const QSize rowSize =
        style->sizeFromContents(QStyle::CT_MenuItem, &row,
                                QSize(WidestTitleWidth(*model_, metrics), metrics.height()), menu_);

    // The menu's frame around the list.
    QStyleOptionMenuItem frame = MenuRowOption(menu_, QString(), false);
    const int panel = style->pixelMetric(QStyle::PM_MenuPanelWidth, &frame, menu_);
    const QMargins contents = menu_->contentsMargins();
    const QSize margins =
        style->sizeFromContents(QStyle::CT_Menu, &frame, QSize(0, 0), menu_) +
        QSize(2 * (panel + style->pixelMetric(QStyle::PM_MenuHMargin, &frame, menu_)) +
                  contents.left() + contents.right(),
              2 * (panel + style->pixelMetric(QStyle::PM_MenuVMargin, &frame, menu_)) +
                  contents.top() + contents.bottom());
    const QRect screen = menu_->screen()->availableGeometry();

    const int rowHeight = std::max(1, rowSize.height());
    const int shownRows = std::clamp((screen.height() - margins.height()) / rowHeight, 1,
                                     std::max(1, model_->Rows()));
    const int scrollBar = model_->Rows() > shownRows
                              ? list_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr,
                                                            list_->verticalScrollBar())
                              : 0;
    const int width = std::min(rowSize.width() + scrollBar, screen.width() - margins.width());
    rows_->SetRowSize(QSize(width - scrollBar, rowHeight));
    list_->setFixedSize(width, shownRows * rowHeight);
    list_->reset(); // the rows take their new size
}

void QuestListPopup::Choose(int row)
{
    const std::string title = model_->Title(row);
    // As a menu item does: the menus close first, then the choice runs (it may show a box).
    for (int depth = 0; depth < 8; ++depth) {
        auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!open)
            break;
        open->close();
    }
    emit Chosen(title);
}
