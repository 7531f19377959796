// FilterPillModel: what a filter pill shows for its options and current selection — the
// chosen option (a selection that names no option still shows, as its raw id), the pill's
// text and its tooltips.
//
// Main thread only.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QVariantList>

#include <optional>
#include <vector>

#include "ui/components/FilterOption.h"

namespace vellamor {

class FilterPillModel : public QObject {
  Q_OBJECT
  QML_ELEMENT

  // What is filtered: "Category", "Account", "Tag".
  Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY changed FINAL)
  Q_PROPERTY(QVariantList options READ options WRITE setOptions NOTIFY changed FINAL)
  // The chosen id; empty for none.
  Q_PROPERTY(QString selection READ selection WRITE setSelection NOTIFY changed FINAL)

  Q_PROPERTY(bool chosen READ chosen NOTIFY changed FINAL)
  // The chosen option's pill title (or title), else the pill's title.
  Q_PROPERTY(QString text READ text NOTIFY changed FINAL)
  Q_PROPERTY(QString tooltip READ tooltip NOTIFY changed FINAL)
  // "Clear the <title> filter".
  Q_PROPERTY(QString clearTooltip READ clearTooltip NOTIFY changed FINAL)

 public:
  explicit FilterPillModel(QObject* parent = nullptr);

  QString title() const { return title_; }
  void setTitle(const QString& title);
  QVariantList options() const { return toVariantList(options_); }
  void setOptions(const QVariantList& options);
  void setOptions(std::vector<FilterOption> options);
  QString selection() const { return selection_; }
  void setSelection(const QString& selection);

  // The option chosen: the first with the selected id, or one made of the raw id.
  std::optional<FilterOption> chosenOption() const;
  bool chosen() const { return !selection_.isEmpty(); }
  QString text() const;
  QString tooltip() const;
  QString clearTooltip() const;

 signals:
  void changed();

 private:
  QString title_;
  std::vector<FilterOption> options_;
  QString selection_;
};

}  // namespace vellamor
