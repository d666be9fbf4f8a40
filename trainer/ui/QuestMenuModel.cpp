/*
 * Serves the titles of a list of tab-separated entries as rows, with check marks on the first row,
 * on the rows of one title, or on none. Rebuild takes the row count and resets the marks, so it
 * has to follow a change of the list before views see the new rows. Later mark changes only
 * announce new check states. Titles are cut from the entries on demand and converted to Unicode
 * when a view asks for them.
 */
#include "ui/QuestMenuModel.h"

#include "platform/Cp932.h"

#include <algorithm>
#include <climits>

namespace {

// The title part of an entry, without copying it: the text before the first TAB, none without one.
std::string_view TitleOf(const std::string& entry)
{
    const size_t tab = entry.find('\t');
    return tab == std::string::npos ? std::string_view() : std::string_view(entry).substr(0, tab);
}

} // namespace

QuestMenuModel::QuestMenuModel(const std::vector<std::string>& list, QObject* parent)
    : QAbstractListModel(parent), list_(list)
{
}

void QuestMenuModel::Rebuild()
{
    beginResetModel();
    rows_ = static_cast<int>(std::min<size_t>(list_.size(), INT_MAX));
    marks_ = Marks::FirstRow;
    checkedTitle_.clear();
    endResetModel();
}

void QuestMenuModel::MarkTitle(const std::string& title)
{
    marks_ = Marks::RowsOfTitle;
    checkedTitle_ = title;
    MarksChanged();
}

void QuestMenuModel::Unmark()
{
    marks_ = Marks::None;
    checkedTitle_.clear();
    MarksChanged();
}

void QuestMenuModel::MarksChanged()
{
    // Rows sharing a title are marked together, so the whole range is announced; an empty model
    // has no last row to name.
    if (rows_ > 0)
        emit dataChanged(index(0), index(rows_ - 1), {Qt::CheckStateRole});
}

std::string QuestMenuModel::Title(int row) const { return std::string(TitleView(row)); }

std::string_view QuestMenuModel::TitleView(int row) const
{
    // Checked against the list itself, not rows_, so a list that shrank since Rebuild yields an
    // empty title.
    if (row < 0 || static_cast<size_t>(row) >= list_.size())
        return {};
    return TitleOf(list_[static_cast<size_t>(row)]);
}

bool QuestMenuModel::IsChecked(int row) const
{
    if (row < 0 || row >= rows_)
        return false;
    switch (marks_) {
    case Marks::FirstRow:
        return row == 0;
    case Marks::RowsOfTitle:
        return TitleView(row) == checkedTitle_;
    case Marks::None:
        break;
    }
    return false;
}

std::optional<size_t> QuestMenuModel::FirstEntryTitled(const std::vector<std::string>& list,
                                                       const std::string& title)
{
    // For entries "A\tx", "B\ty", "B\tz" the title "B" gives 1, the first of the duplicates.
    const auto entry = std::find_if(list.begin(), list.end(),
                                    [&](const std::string& e) { return TitleOf(e) == title; });
    if (entry == list.end())
        return std::nullopt;
    return static_cast<size_t>(entry - list.begin());
}

int QuestMenuModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows_;
}

QVariant QuestMenuModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rows_)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return Cp932::ToUnicode(Title(index.row()));
    case Qt::CheckStateRole:
        return IsChecked(index.row()) ? Qt::Checked : Qt::Unchecked;
    default:
        return {};
    }
}
