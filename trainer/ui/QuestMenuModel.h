// The rows of the question menu: one per entry of the question list, its title as the caption,
// and which of them carry the check mark. A long list is shown through this model in a scrolling
// list, so the titles are read from the list when a row is drawn, never copied.
#pragma once
#include <QAbstractListModel>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QuestMenuModel : public QAbstractListModel {
    Q_OBJECT
public:
    // `list`: the question list, which outlives the model; it is only replaced together with a
    // Rebuild.
    explicit QuestMenuModel(const std::vector<std::string>& list, QObject* parent = nullptr);

    // The list was loaded anew: one row per entry, the first alone checked.
    void Rebuild();
    // A question was chosen: every row of this title checked, every other one not.
    void MarkTitle(const std::string& title);
    // Something other than a question of the list is current: no row checked.
    void Unmark();

    std::string Title(int row) const; // CP932, empty for a row the list no longer has
    // The same without a copy, valid until the list changes.
    std::string_view TitleView(int row) const;
    bool IsChecked(int row) const;
    int Rows() const { return rows_; }

    // The first entry of `list` whose title is `title` (exact bytes), the one a menu choice of
    // that caption loads.
    static std::optional<size_t> FirstEntryTitled(const std::vector<std::string>& list,
                                                  const std::string& title);

    int rowCount(const QModelIndex& parent = {}) const override;
    // The title as plain text (Qt::DisplayRole) and the check mark (Qt::CheckStateRole).
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    const std::vector<std::string>& list_;
    int rows_ = 0;
    void MarksChanged();

    enum class Marks { FirstRow, RowsOfTitle, None };
    Marks marks_ = Marks::FirstRow;
    std::string checkedTitle_; // Marks::RowsOfTitle: the rows of this title are checked
};
