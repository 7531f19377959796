/*
 * Walks the groups and, inside each, the workspace's categories in their own order, then makes a
 * last pass for categories whose group was not met. The two public lists are this same walk with
 * and without the expense filter.
 */
#include "ui/components/CategoryChoices.h"

#include <unordered_set>

namespace vellamor {

namespace {

std::vector<CategoryChoice> choices(const Workspace& workspace, bool expensesOnly) {
  std::vector<CategoryChoice> result;
  const auto add = [&](const Category& category) {
    if (expensesOnly && category.kind != CategoryKind::expense) return;
    result.push_back({QString::fromStdString(category.id), QString::fromStdString(category.name),
                      QString::fromStdString(category.icon())});
  };
  // Remembers the groups visited, so the second pass adds just the categories the first could not
  // place.
  std::unordered_set<std::string> groupIDs;
  for (const CategoryGroup& group : workspace.groups) {
    groupIDs.insert(group.id);
    for (const Category& category : workspace.categories) {
      if (category.groupID == group.id) add(category);
    }
  }
  for (const Category& category : workspace.categories) {
    if (!groupIDs.contains(category.groupID)) add(category);
  }
  return result;
}

}  // namespace

std::vector<CategoryChoice> categoryOptionGroups(const Workspace& workspace) {
  return choices(workspace, false);
}

std::vector<CategoryChoice> expenseCategoryOptionGroups(const Workspace& workspace) {
  return choices(workspace, true);
}

QVariantList toVariantList(const std::vector<CategoryChoice>& choices) {
  QVariantList list;
  list.reserve(static_cast<qsizetype>(choices.size()));
  // Each entry stays a CategoryChoice inside the variant, so its declared properties remain
  // readable from QML.
  for (const CategoryChoice& choice : choices) list.append(QVariant::fromValue(choice));
  return list;
}

}  // namespace vellamor
