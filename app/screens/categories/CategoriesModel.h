// CategoriesModel: the category side of the "Categories & Rules" screen without its
// drawing. It lists each category group (in stored order) followed by its categories with
// what went through them this month, and adds categories and groups, moves a category to
// another group, sets its colour or emoji, and opens the transactions of a category.
//
// A category whose group does not exist is listed nowhere, so a new category goes into
// the chosen group only while that group exists, else into the first group.
//
// Store writes go through the app model (off the main thread, in call order); everything
// shown follows its ledger. Main thread only; properties notify only on change.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/shell/AppModel.h"
#include "app/shell/PageModel.h"
#include "kit/base/Decimal.h"
#include "ui/models/RowListModel.h"

namespace vellamor {

class CategoriesModel : public vellamor::PageModel {
  Q_OBJECT
  QML_ELEMENT

  // "15 categories in 4 groups · 2 rules".
  Q_PROPERTY(QString subtitle READ subtitle NOTIFY subtitleChanged FINAL)
  // Groups and their categories as one list (see Row).
  Q_PROPERTY(QAbstractListModel* rows READ rows CONSTANT FINAL)
  // The add panel's fields.
  Q_PROPERTY(QString newCategory READ newCategory WRITE setNewCategory NOTIFY formChanged FINAL)
  Q_PROPERTY(QString newCategoryGroup READ newCategoryGroup WRITE setNewCategoryGroup NOTIFY
                 formChanged FINAL)
  Q_PROPERTY(QString newGroup READ newGroup WRITE setNewGroup NOTIFY formChanged FINAL)
  // [{value, title, emoji}] of the groups.
  Q_PROPERTY(QVariantList groupOptions READ groupOptions NOTIFY subtitleChanged FINAL)
  // The emoji the picker offers, in order.
  Q_PROPERTY(QStringList emojiChoices READ emojiChoices CONSTANT FINAL)

 public:
  enum class RowKind { Group, Category };
  Q_ENUM(RowKind)

  struct Row {
    RowKind kind = RowKind::Group;
    std::string id;
    QString name;
    QString total;      // decimal text; a group's is the sum of its categories'
    QString emoji;      // category: the shown emoji
    QString kindLabel;  // category: "Income", "Transfer" or empty
    int colorIndex = 0;
    bool operator==(const Row&) const = default;
  };

  // On the live app model.
  explicit CategoriesModel(QObject* parent = nullptr);
  CategoriesModel(AppModel* appModel, QObject* parent = nullptr);
  ~CategoriesModel() override;

  QString subtitle() const { return subtitle_; }
  QAbstractListModel* rows() const { return rows_.get(); }
  const std::vector<Row>& listRows() const { return rows_->rows(); }
  QString newCategory() const { return newCategory_; }
  void setNewCategory(const QString& text);
  QString newCategoryGroup() const { return newCategoryGroup_; }
  void setNewCategoryGroup(const QString& id);
  QString newGroup() const { return newGroup_; }
  void setNewGroup(const QString& text);
  QVariantList groupOptions() const;
  QStringList emojiChoices() const;

  // Adds a category named after the trimmed field (nothing when empty); the field empties
  // either way.
  Q_INVOKABLE void addCategory();
  Q_INVOKABLE void addGroup();
  Q_INVOKABLE void moveToGroup(const QString& categoryID, const QString& groupID);
  // Colour index 0 to 5.
  Q_INVOKABLE void setColor(const QString& categoryID, int index);
  Q_INVOKABLE void chooseEmoji(const QString& categoryID, const QString& emoji);
  // Narrows the shared transactions filter to the category, then opens the transactions
  // screen.
  Q_INVOKABLE void showTransactions(const QString& categoryID);
  // Rereads the ledger (also on every ledger change).
  void refresh() override;

  // ---- The rules, pure ----

  // What went through each category in `month`: for expense and transfer categories the
  // money out net of money in when above 0, for income categories the money in (0 when
  // nothing came in). A category without an entry shows 0.
  static std::map<std::string, Decimal> monthTotals(const Ledger& ledger, const std::string& month);
  static QString subtitle(const Workspace& workspace);
  // Text with spaces and tabs (not line breaks) trimmed from both ends.
  static QString trimmedSpaces(const QString& text);

 signals:
  void subtitleChanged();
  void formChanged();

 private:
  std::unique_ptr<RowListModel<Row>> rows_;
  QString subtitle_;
  QString newCategory_;
  QString newCategoryGroup_ = QStringLiteral("lifestyle");
  QString newGroup_;
  bool groupChecked_ = false;
};

}  // namespace vellamor
