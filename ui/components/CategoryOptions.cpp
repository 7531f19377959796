/*
 * Offers the workspace's category groups as choices, in workspace order and with an empty emoji,
 * and converts a choice list to variants.
 */
#include "ui/components/CategoryOptions.h"

#include <QVariantMap>

namespace vellamor {

std::vector<CategoryChoice> groupOptions(const Workspace& workspace) {
  std::vector<CategoryChoice> result;
  for (const CategoryGroup& group : workspace.groups) {
    result.push_back({QString::fromStdString(group.id), QString::fromStdString(group.name), {}});
  }
  return result;
}

QVariantList optionList(const std::vector<CategoryChoice>& options) {
  QVariantList list;
  list.reserve(static_cast<qsizetype>(options.size()));
  for (const CategoryChoice& option : options) {
    // A plain map with string keys, unlike toVariantList, which wraps the CategoryChoice itself.
    list.append(QVariantMap{{QStringLiteral("value"), option.value},
                            {QStringLiteral("title"), option.title},
                            {QStringLiteral("emoji"), option.emoji}});
  }
  return list;
}

}  // namespace vellamor
