#include "ui/components/FilterOption.h"

#include <algorithm>

namespace vellamor {

bool FilterOption::matches(const QString& query) const {
  const QString text = title + QLatin1Char(' ') + (hasDetail ? detail : QString());
  return text.contains(query, Qt::CaseInsensitive);
}

QVariantList toVariantList(const std::vector<FilterOption>& options) {
  QVariantList list;
  list.reserve(static_cast<qsizetype>(options.size()));
  for (const FilterOption& option : options) list.append(QVariant::fromValue(option));
  return list;
}

std::vector<FilterOption> filterOptions(const QVariantList& list) {
  std::vector<FilterOption> options;
  options.reserve(static_cast<std::size_t>(list.size()));
  for (const QVariant& item : list) {
    if (item.canConvert<FilterOption>()) options.push_back(item.value<FilterOption>());
  }
  return options;
}

namespace FilterOptionListSizes {

int rowHeight(const std::vector<FilterOption>& options) {
  const bool details = std::any_of(options.begin(), options.end(),
                                   [](const FilterOption& option) { return option.hasDetail; });
  return details ? 42 : 30;
}

int areaHeight(const std::vector<FilterOption>& options, bool hasAllRow) {
  const int rows = (rowHeight(options) + 1) * static_cast<int>(options.size());
  return std::min(330, rows + (hasAllRow ? 31 : 0));
}

bool showsFind(std::size_t optionCount) { return optionCount >= 9; }

}  // namespace FilterOptionListSizes

FilterOptionListModel::FilterOptionListModel(QObject* parent) : QAbstractListModel(parent) {}

int FilterOptionListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant FilterOptionListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const FilterOption& option = options_[rows_[static_cast<std::size_t>(index.row())]];
  switch (role) {
    case OptionRole:
      return QVariant::fromValue(option);
    case IdRole:
      return option.id;
    case OnRole:
      return !selection_.isEmpty() && option.id == selection_;
    default:
      return {};
  }
}

QHash<int, QByteArray> FilterOptionListModel::roleNames() const {
  return {{OptionRole, "rowOption"}, {IdRole, "optionID"}, {OnRole, "rowOn"}};
}

void FilterOptionListModel::setOptions(const QVariantList& options) {
  setOptions(filterOptions(options));
}

void FilterOptionListModel::setOptions(std::vector<FilterOption> options) {
  if (options == options_) return;
  const int oldHeight = areaHeight();
  options_ = std::move(options);
  refilter();
  emit optionsChanged();
  if (areaHeight() != oldHeight) emit areaHeightChanged();
}

void FilterOptionListModel::setAllTitle(const QString& title) {
  if (title == allTitle_) return;
  const int oldHeight = areaHeight();
  const bool oldShows = showsAllRow();
  allTitle_ = title;
  emit allTitleChanged();
  if (areaHeight() != oldHeight) emit areaHeightChanged();
  if (showsAllRow() != oldShows) emit showsAllRowChanged();
}

void FilterOptionListModel::setSelection(const QString& selection) {
  if (selection == selection_) return;
  selection_ = selection;
  emit selectionChanged();
  if (!rows_.empty()) emit dataChanged(index(0), index(rowCount() - 1), {OnRole});
}

void FilterOptionListModel::setQuery(const QString& query) {
  if (query == query_) return;
  const bool oldShows = showsAllRow();
  query_ = query;
  refilter();
  emit queryChanged();
  if (showsAllRow() != oldShows) emit showsAllRowChanged();
}

void FilterOptionListModel::refilter() {
  std::vector<std::size_t> rows;
  for (std::size_t i = 0; i < options_.size(); ++i) {
    if (query_.isEmpty() || options_[i].matches(query_)) rows.push_back(i);
  }
  beginResetModel();
  rows_ = std::move(rows);
  endResetModel();
  emit rowsChanged();
}

QStringList FilterOptionListModel::shownIDs() const {
  QStringList ids;
  for (std::size_t row : rows_) ids.append(options_[row].id);
  return ids;
}

QVariant FilterOptionListModel::submission() const {
  if (rows_.empty()) return {};
  return options_[rows_.front()].id;
}

}  // namespace vellamor
