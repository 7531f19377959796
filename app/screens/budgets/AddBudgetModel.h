// AddBudgetModel: the add-and-change row under the budget list. It creates a budget for a
// category or a whole group, changes a budget's usual amount and roll-over, or gives a
// budget its own amount for the shown month only; an amount of 0 or less on a usual save
// removes the budget. A budget row's menu hands a budget over through BudgetEditor, whose
// values the row takes and then clears.
//
// "Rollover" is hidden only while the month-only toggle is shown and on; a new budget
// always shows it, so no hidden roll-over value is ever saved.
//
// Main thread only. Properties notify only when their value changes; the pickers' options
// and everything derived follow the app model's ledger.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>

#include <optional>
#include <string>

#include "app/shell/AppModel.h"
#include "app/shell/PageModel.h"
#include "kit/base/Decimal.h"
#include "kit/engagement/UserDefaults.h"

namespace vellamor {

class BudgetEditor;

class AddBudgetModel : public vellamor::PageModel {
  Q_OBJECT
  QML_ELEMENT

  // The month the budgets screen shows, "2026-03".
  Q_PROPERTY(QString month READ month WRITE setMonth NOTIFY stateChanged FINAL)
  Q_PROPERTY(bool onGroup READ onGroup WRITE setOnGroup NOTIFY stateChanged FINAL)
  Q_PROPERTY(QString category READ category WRITE setCategory NOTIFY stateChanged FINAL)
  Q_PROPERTY(QString group READ group WRITE setGroup NOTIFY stateChanged FINAL)
  // Decimal text of the amount; amountText is the field's whole-dollar currency text.
  Q_PROPERTY(QString amount READ amount NOTIFY stateChanged FINAL)
  Q_PROPERTY(QString amountText READ amountText NOTIFY stateChanged FINAL)
  Q_PROPERTY(bool rollover READ rollover WRITE setRollover NOTIFY stateChanged FINAL)
  Q_PROPERTY(bool monthOnly READ monthOnly WRITE setMonthOnly NOTIFY stateChanged FINAL)

  // The id the save writes: the category, or the chosen (else the first) group.
  Q_PROPERTY(QString targetID READ targetID NOTIFY stateChanged FINAL)
  Q_PROPERTY(bool hasExisting READ hasExisting NOTIFY stateChanged FINAL)
  Q_PROPERTY(bool showMonthOnly READ hasExisting NOTIFY stateChanged FINAL)
  Q_PROPERTY(bool showRollover READ showRollover NOTIFY stateChanged FINAL)
  // "March only" and its help text.
  Q_PROPERTY(QString monthOnlyTitle READ monthOnlyTitle NOTIFY stateChanged FINAL)
  Q_PROPERTY(QString monthOnlyHelp READ monthOnlyHelp NOTIFY stateChanged FINAL)
  // "Add budget", "Update" or "Set March".
  Q_PROPERTY(QString saveTitle READ saveTitle NOTIFY stateChanged FINAL)
  Q_PROPERTY(bool canSave READ canSave NOTIFY stateChanged FINAL)
  // Picker options, each {value, title, emoji}.
  Q_PROPERTY(QVariantList groupOptions READ groupOptions NOTIFY optionsChanged FINAL)
  Q_PROPERTY(QVariantList categoryOptions READ categoryOptions NOTIFY optionsChanged FINAL)

 public:
  // The live app model, the shared editor and the standard preferences.
  explicit AddBudgetModel(QObject* parent = nullptr);
  AddBudgetModel(AppModel* appModel, BudgetEditor& editor, UserDefaults& defaults,
                 QObject* parent = nullptr);

  // The options and the state follow the ledger.
  void refresh() override;

  QString month() const { return QString::fromStdString(month_); }
  void setMonth(const QString& month);
  bool onGroup() const { return onGroup_; }
  void setOnGroup(bool onGroup);
  QString category() const { return QString::fromStdString(category_); }
  void setCategory(const QString& id);
  QString group() const { return QString::fromStdString(group_); }
  void setGroup(const QString& id);
  QString amount() const { return QString::fromStdString(amount_.toString()); }
  QString amountText() const;
  const Decimal& amountValue() const { return amount_; }
  // Takes typed currency text; false (and no change) when it is not an amount.
  Q_INVOKABLE bool setAmountText(const QString& text);
  void setAmount(const Decimal& amount);
  bool rollover() const { return rollover_; }
  void setRollover(bool rollover);
  bool monthOnly() const { return monthOnly_; }
  void setMonthOnly(bool monthOnly);

  QString targetID() const { return QString::fromStdString(target()); }
  std::string target() const;
  bool hasExisting() const;
  bool showRollover() const { return !(hasExisting() && monthOnly_); }
  QString monthOnlyTitle() const;
  QString monthOnlyHelp() const;
  QString saveTitle() const;
  bool canSave() const { return !target().empty(); }
  QVariantList groupOptions() const;
  QVariantList categoryOptions() const;

  // Writes the form to the store (see the header comment); then month-only is off again
  // and one engagement is counted, whether or not the write worked.
  Q_INVOKABLE void save();
  // Copies a budget handed over through the editor into the form and clears the editor.
  void takeFromEditor();

  // The change a save makes, applied to the workspace as the store reads it.
  static void applySave(Workspace& workspace, const std::string& target, const Decimal& amount,
                        bool rollover, bool monthOnly, bool existedAtDraw, const std::string& month,
                        const std::string& currentMonth);

 signals:
  void stateChanged();
  void optionsChanged();

 private:
  const Workspace* workspace() const;

  BudgetEditor& editor_;
  UserDefaults& defaults_;
  std::string month_;
  bool onGroup_ = false;
  std::string category_ = "groceries";
  std::string group_;
  Decimal amount_ = 200;
  bool rollover_ = false;
  bool monthOnly_ = false;
};

}  // namespace vellamor
