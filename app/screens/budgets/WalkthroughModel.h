// WalkthroughModel: the smart-budget walkthrough without its drawing. It builds the smart
// budget plan from the app model's ledger for the chosen savings rate and keeps what the
// user changed on the way: amounts per category, categories left out. Its four pages are
// "Your money", "Fixed bills", "Flexible spending" and "Review"; the page and whether the
// walkthrough is open live in SmartBudgetFlow.
//
// Amounts stay decimal throughout (the Less and More steps included), so no binary
// rounding ever reaches a stored budget. Applying writes the budgets through the app model
// and closes the walkthrough once the write has ended, counting one engagement whether or
// not it worked.
//
// Main thread only. Properties notify only when their value changes; the plan follows the
// ledger.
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
#include <set>
#include <string>
#include <vector>

#include "app/shell/AppModel.h"
#include "app/shell/PageModel.h"
#include "kit/engagement/UserDefaults.h"
#include "kit/ledger/SmartBudgetPlan.h"
#include "ui/models/RowListModel.h"

namespace vellamor {

class SmartBudgetFlow;

class WalkthroughModel : public vellamor::PageModel {
  Q_OBJECT
  QML_ELEMENT

  Q_PROPERTY(int step READ step NOTIFY stepChanged FINAL)
  Q_PROPERTY(QStringList stepTitles READ stepTitles CONSTANT FINAL)
  // [{value, title}] for the savings picker: 10 % to 30 %.
  Q_PROPERTY(QVariantList savingsOptions READ savingsOptions CONSTANT FINAL)
  Q_PROPERTY(int savingsRate READ savingsRate WRITE setSavingsRate NOTIFY planChanged FINAL)

  // The first page's figures (decimal texts) and their detail lines.
  Q_PROPERTY(QString income READ income NOTIFY planChanged FINAL)
  Q_PROPERTY(QString typicalSpending READ typicalSpending NOTIFY planChanged FINAL)
  Q_PROPERTY(QString spendingDetail READ spendingDetail NOTIFY planChanged FINAL)
  Q_PROPERTY(QString savingsGoal READ savingsGoal NOTIFY planChanged FINAL)
  Q_PROPERTY(QString goalDetail READ goalDetail NOTIFY planChanged FINAL)
  Q_PROPERTY(QString summary READ summary NOTIFY planChanged FINAL)
  Q_PROPERTY(bool hasItems READ hasItems NOTIFY planChanged FINAL)

  Q_PROPERTY(QAbstractListModel* fixedItems READ fixedItems CONSTANT FINAL)
  Q_PROPERTY(QAbstractListModel* flexibleItems READ flexibleItems CONSTANT FINAL)
  // The included items, for the review page.
  Q_PROPERTY(QAbstractListModel* reviewItems READ reviewItems CONSTANT FINAL)

  // The review page's figures.
  Q_PROPERTY(QString total READ total NOTIFY planChanged FINAL)
  Q_PROPERTY(QString totalDetail READ totalDetail NOTIFY planChanged FINAL)
  Q_PROPERTY(bool showLeft READ showLeft NOTIFY planChanged FINAL)
  Q_PROPERTY(QString left READ left NOTIFY planChanged FINAL)
  Q_PROPERTY(QString leftDetail READ leftDetail NOTIFY planChanged FINAL)
  // "Create 3 budgets".
  Q_PROPERTY(QString createTitle READ createTitle NOTIFY planChanged FINAL)
  Q_PROPERTY(bool canCreate READ canCreate NOTIFY planChanged FINAL)

 public:
  // One category of the plan as its row shows it.
  struct Item {
    std::string id;
    QString title;  // emoji, two spaces, name
    QString name;
    QString reason;
    bool fixed = false;
    QString moveTitle;    // "Move to flexible" or "Mark as fixed"
    QString currentText;  // "Your budget now: $400"; empty without a budget
    QString amount;       // decimal text of the item's amount
    QString amountText;   // whole-dollar currency text
    bool included = true;
    QString includeLabel;  // "Leave out Groceries" or "Include Groceries"
    bool operator==(const Item&) const = default;
  };

  // The live app model, the shared flow and the standard preferences.
  explicit WalkthroughModel(QObject* parent = nullptr);
  WalkthroughModel(AppModel* appModel, SmartBudgetFlow& flow, UserDefaults& defaults,
                   QObject* parent = nullptr);
  ~WalkthroughModel() override;

  int step() const;
  QStringList stepTitles() const;
  QVariantList savingsOptions() const;
  int savingsRate() const { return savingsRate_; }
  void setSavingsRate(int rate);

  const SmartBudgetPlan& plan() const { return plan_; }
  QString income() const;
  QString typicalSpending() const;
  QString spendingDetail() const;
  QString savingsGoal() const;
  QString goalDetail() const;
  QString summary() const;
  bool hasItems() const { return !plan_.items.empty(); }
  QAbstractListModel* fixedItems() const { return fixed_.get(); }
  QAbstractListModel* flexibleItems() const { return flexible_.get(); }
  QAbstractListModel* reviewItems() const { return review_.get(); }
  const std::vector<Item>& fixedRows() const { return fixed_->rows(); }
  const std::vector<Item>& flexibleRows() const { return flexible_->rows(); }
  const std::vector<Item>& reviewRows() const { return review_->rows(); }
  QString total() const;
  QString totalDetail() const;
  bool showLeft() const { return plan_.income > 0; }
  QString left() const;
  QString leftDetail() const;
  QString createTitle() const;
  bool canCreate() const { return includedCount() > 0; }

  // The item's amount: the user's, else the recommended one.
  Decimal amount(const SmartBudgetPlan::Item& item) const;
  std::size_t includedCount() const;
  Decimal includedTotal() const;

  // Navigation.
  Q_INVOKABLE void setStep(int step);
  Q_INVOKABLE void next();
  Q_INVOKABLE void back();
  // Closes without writing anything.
  Q_INVOKABLE void cancel();
  // Writes every item of the plan ("Use Vellamor's plan").
  Q_INVOKABLE void useWholePlan();
  // Writes the included items (the review page's create button).
  Q_INVOKABLE void create();

  // A category row's controls, by category id.
  Q_INVOKABLE void toggleIncluded(const QString& id);
  Q_INVOKABLE void setFixed(const QString& id);
  Q_INVOKABLE void nudge(const QString& id, int direction);
  // The typed amount when it is above 0, else 0; text that is not an amount changes nothing.
  Q_INVOKABLE void setAmountText(const QString& id, const QString& text);
  // Rebuilds the plan from the ledger (also on every ledger change).
  void refresh() override;

  // One Less (−1) or More (+1) step from `amount`: 5 below 50, 10 below 200, 25 below
  // 1000, else 50; never below one step.
  static Decimal nudged(const Decimal& amount, int direction);
  // "Create 1 budget", "Create 0 budgets".
  static QString createTitle(std::size_t count);

 signals:
  void stepChanged();
  void planChanged();

 private:
  const SmartBudgetPlan::Item* item(const std::string& id) const;
  void rebuildRows();
  void apply(std::vector<SmartBudgetPlan::Item> items);

  SmartBudgetFlow& flow_;
  UserDefaults& defaults_;
  int savingsRate_ = 20;
  std::map<std::string, Decimal, std::less<>> amounts_;
  std::set<std::string, std::less<>> skipped_;
  SmartBudgetPlan plan_;
  std::unique_ptr<RowListModel<Item>> fixed_;
  std::unique_ptr<RowListModel<Item>> flexible_;
  std::unique_ptr<RowListModel<Item>> review_;
  bool applying_ = false;
  // What the properties showed when planChanged was last sent.
  QStringList figures_;
};

}  // namespace vellamor
