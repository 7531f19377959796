/*
 * Filters a list of options by the typed text and keeps the rows, their marks and the sizes
 * derived from them in step for QML. The setters store a changed value and call showRows() when it
 * affects the rows. Where the area height or the all-row flag can change, the old one is read
 * before the member is assigned, so that its signal goes out only on a real difference. The base
 * class holds the rows, and shownIDs() and submission() read them back from it.
 */
#include "ui/components/FilterOption.h"

#include <algorithm>

namespace vellamor {

bool FilterOption::matches(const QString& query) const {
  // The joining space lets a query run across both parts: title "Food" with detail "Weekly"
  // matches "od we".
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
    // Entries of another type are dropped, so the result can be shorter than the list.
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
  // Each row brings its own point of spacing, the last one too: 8 rows without details take 8 × 31
  // = 248, or 279 with the all-row; 11 rows would take 341 and are held to 330.
  const int rows = (rowHeight(options) + 1) * static_cast<int>(options.size());
  return std::min(330, rows + (hasAllRow ? 31 : 0));
}

bool showsFind(std::size_t optionCount) { return optionCount >= 9; }

}  // namespace FilterOptionListSizes

// The roles are listed in the order of the Role enum; the two must change together.
FilterOptionListModel::FilterOptionListModel(QObject* parent)
    : RowListModel(
          {{"rowOption",
            [](const FilterOptionListRow& row) { return QVariant::fromValue(row.option); }},
           {"optionID", [](const FilterOptionListRow& row) { return QVariant(row.option.id); }},
           {"rowOn", [](const FilterOptionListRow& row) { return QVariant(row.on); }}},
          [](const FilterOptionListRow& row) { return row.option.id.toStdString(); }, parent) {}

void FilterOptionListModel::setOptions(const QVariantList& options) {
  setOptions(filterOptions(options));
}

void FilterOptionListModel::setOptions(std::vector<FilterOption> options) {
  if (options == options_) return;
  const int oldHeight = areaHeight();
  options_ = std::move(options);
  // Rows come first, so a handler of optionsChanged finds them already rebuilt.
  showRows();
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
  showRows();
}

// The area height stays as it is while typing, because it counts all options and not just the rows
// that match.
void FilterOptionListModel::setQuery(const QString& query) {
  if (query == query_) return;
  const bool oldShows = showsAllRow();
  query_ = query;
  showRows();
  emit queryChanged();
  if (showsAllRow() != oldShows) emit showsAllRowChanged();
}

void FilterOptionListModel::showRows() {
  std::vector<FilterOptionListRow> rows;
  for (const FilterOption& option : options_) {
    if (query_.isEmpty() || option.matches(query_)) {
      // With an empty selection no row is marked, even one whose id is empty.
      rows.push_back({option, !selection_.isEmpty() && option.id == selection_});
    }
  }
  if (setRows(std::move(rows))) emit rowsChanged();
}

QStringList FilterOptionListModel::shownIDs() const {
  QStringList ids;
  for (const FilterOptionListRow& row : rows()) ids.append(row.option.id);
  return ids;
}

QVariant FilterOptionListModel::submission() const {
  if (rows().empty()) return {};
  return rows().front().option.id;
}

}  // namespace vellamor
