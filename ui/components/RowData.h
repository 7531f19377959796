// What the kit's rows and badges show, computed from the data model without drawing:
// merchant initials, the short day label, the category chip and a transaction row. Screens'
// list models hand these values to the QML views, which only bind them.
//
// Pure; safe from any thread.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

#include <string>
#include <string_view>

#include "kit/model/Category.h"
#include "kit/model/Transaction.h"
#include "kit/model/Workspace.h"

namespace vellamor {

// The badge text of a merchant or account name: the first characters of the first two
// space-separated words that begin with a letter; with fewer such words, the first letter
// anywhere in the name; upper-cased; "$" when the name holds no letter.
std::string initials(std::string_view name);

// Abbreviated month and day of a day key in the user's locale ("Mar 5"); the key itself
// when it is not a valid day.
std::string dayLabel(std::string_view day);

// The longest day label of the user's locale (the 28th of each month, most characters),
// so a date column can be wide enough for every month: "28. Sept." in German.
std::string widestDayLabel();

// The category a tag names, or the uncategorised tag.
class CategoryChip {
  Q_GADGET
  QML_VALUE_TYPE(categoryChip)

  Q_PROPERTY(bool present MEMBER present FINAL)
  Q_PROPERTY(QString name MEMBER name FINAL)
  Q_PROPERTY(QString emoji MEMBER emoji FINAL)
  // The colour index folded into the palette's six colours (the same colour).
  Q_PROPERTY(int colorIndex READ colorSlot FINAL)

 public:
  // Without a category: "Uncategorized" with "❔" in category colour 5.
  CategoryChip();
  // The category's name verbatim, its shown emoji and colour index.
  explicit CategoryChip(const Category& category);
  static CategoryChip of(const Category* category) {
    return category ? CategoryChip(*category) : CategoryChip();
  }

  bool present = false;
  QString name;
  QString emoji;
  qint64 colorIndex = 5;

  int colorSlot() const;

  friend bool operator==(const CategoryChip&, const CategoryChip&) = default;
};

// One transaction as its row shows it.
class TransactionRowData {
  Q_GADGET
  QML_VALUE_TYPE(transactionRowData)

  Q_PROPERTY(QString id MEMBER id FINAL)
  Q_PROPERTY(QString name MEMBER name FINAL)
  Q_PROPERTY(QString day MEMBER day FINAL)
  Q_PROPERTY(QString dayLabel MEMBER dayLabel FINAL)
  Q_PROPERTY(QString amount MEMBER amount FINAL)
  Q_PROPERTY(bool pending MEMBER pending FINAL)
  Q_PROPERTY(bool reviewed MEMBER reviewed FINAL)
  Q_PROPERTY(bool excluded MEMBER excluded FINAL)
  Q_PROPERTY(bool hasNote MEMBER hasNote FINAL)
  Q_PROPERTY(bool hasSplits MEMBER hasSplits FINAL)
  Q_PROPERTY(vellamor::CategoryChip category MEMBER category FINAL)
  Q_PROPERTY(bool hasAccount MEMBER hasAccount FINAL)
  Q_PROPERTY(QString accountName MEMBER accountName FINAL)

 public:
  TransactionRowData() = default;
  // The entry with its category and account looked up in the workspace.
  static TransactionRowData make(const LedgerEntry& entry, const Workspace& workspace);

  QString id;
  QString name;
  QString day;
  QString dayLabel;
  QString amount;  // decimal text, negative for money out
  bool pending = false;
  bool reviewed = false;
  bool excluded = false;
  bool hasNote = false;  // a present note counts even when empty
  bool hasSplits = false;
  CategoryChip category;
  bool hasAccount = false;  // the account is still in the workspace
  QString accountName;      // its nickname when it has one, else its name

  friend bool operator==(const TransactionRowData&, const TransactionRowData&) = default;
};

// The helpers above for QML.
class RowText : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;
  Q_INVOKABLE QString initials(const QString& name) const;
  Q_INVOKABLE QString dayLabel(const QString& day) const;

  // widestDayLabel(), worked out once: the locale does not change while the app runs.
  Q_PROPERTY(QString widestDayLabel READ widestDayLabel CONSTANT FINAL)
  QString widestDayLabel() const;
};

}  // namespace vellamor
