// The category choices of the category pickers: each category as (id, name, emoji), the
// categories of each group in the workspace's group order, then those whose group is
// missing. One flat list; group names are not part of it.
//
// Pure; safe from any thread.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QVariantList>

#include <vector>

#include "kit/model/Workspace.h"

namespace vellamor {

// One category as a choice of a ChoiceButton: its id as the value.
class CategoryChoice {
  Q_GADGET
  QML_VALUE_TYPE(categoryChoice)

  Q_PROPERTY(QString value MEMBER value FINAL)
  Q_PROPERTY(QString title MEMBER title FINAL)
  // Always set: the category's shown emoji.
  Q_PROPERTY(QString emoji MEMBER emoji FINAL)

 public:
  QString value;
  QString title;
  QString emoji;

  const QString& key() const { return value; }
  friend bool operator==(const CategoryChoice&, const CategoryChoice&) = default;
};

// Every category, of every kind.
std::vector<CategoryChoice> categoryOptionGroups(const Workspace& workspace);
// Only categories of kind expense.
std::vector<CategoryChoice> expenseCategoryOptionGroups(const Workspace& workspace);

QVariantList toVariantList(const std::vector<CategoryChoice>& choices);

}  // namespace vellamor
