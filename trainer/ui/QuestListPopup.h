// The question menu of a long list. A menu of one item per question takes seconds to build and to
// lay out once it holds tens of thousands of them; instead the submenu holds one scrolling list
// that draws only the rows in sight, each drawn as a menu item of the menu's own style. It
// behaves as the menu does: a click or Enter chooses a row and closes the menu, the arrow and page
// keys move, Esc and Left close the submenu.
#pragma once
#include <QWidgetAction>
#include <string>

class QListView;
class QMenu;
class QuestMenuModel;
class QuestRowDelegate;

class QuestListPopup : public QWidgetAction {
    Q_OBJECT
public:
    // Becomes the only action of `menu`, which owns it; the rows are `model`'s.
    QuestListPopup(QMenu* menu, QuestMenuModel* model);

    QListView* List() const { return list_; }

signals:
    // A row was chosen, by mouse or key, and the menu has closed: the title of that row (CP932).
    void Chosen(const std::string& title);

private:
    void Choose(int row);
    void PrepareToShow();
    void FitToScreen();

    QMenu* menu_;
    QuestMenuModel* model_;
    QListView* list_;
    QuestRowDelegate* rows_;
    bool fitted_ = false; // sized for the rows since the list was loaded
};
