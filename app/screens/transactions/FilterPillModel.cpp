/*
 * Keeps a pill's title, options and selected id, and derives its texts from them at each read. The
 * setters share one change signal, so a change to one input makes bindings read every derived
 * property again. Setting an equal value emits nothing.
 */
#include "app/screens/transactions/FilterPillModel.h"

namespace vellamor {

FilterPillModel::FilterPillModel(QObject* parent) : QObject(parent) {}

void FilterPillModel::setTitle(const QString& title) {
  if (title == title_) return;
  title_ = title;
  emit changed();
}

void FilterPillModel::setOptions(const QVariantList& options) {
  setOptions(filterOptions(options));
}

void FilterPillModel::setOptions(std::vector<FilterOption> options) {
  if (options == options_) return;
  options_ = std::move(options);
  emit changed();
}

void FilterPillModel::setSelection(const QString& selection) {
  if (selection == selection_) return;
  selection_ = selection;
  emit changed();
}

std::optional<FilterOption> FilterPillModel::chosenOption() const {
  if (selection_.isEmpty()) return std::nullopt;
  // The lookup happens at each read, so options and selection may be set in either order. Until a
  // matching option arrives, the raw id serves as both id and title.
  for (const FilterOption& option : options_) {
    if (option.id == selection_) return option;
  }
  return FilterOption(selection_, selection_);
}

QString FilterPillModel::text() const {
  const std::optional<FilterOption> option = chosenOption();
  return option ? option->shownTitle() : title_;
}

QString FilterPillModel::tooltip() const {
  const std::optional<FilterOption> option = chosenOption();
  if (!option) return QStringLiteral("Filter by ") + title_.toLower();
  return title_ + QStringLiteral(": ") + option->described() + QStringLiteral(". Click to change.");
}

QString FilterPillModel::clearTooltip() const {
  return QStringLiteral("Clear the ") + title_.toLower() + QStringLiteral(" filter");
}

}  // namespace vellamor
