// BudgetsModel: the budgets screen without its drawing. For the shown month it lists every
// budget with its status (highest share spent first), the header's three figures and the
// budget suggestions (the first 8), and carries out the row menus' changes, the taking
// over of a suggestion and the assistant's explanation of the suggested plan.
//
// Month keys come from the app model's clock (today is read once per refresh). Store
// writes go through the app model (off the main thread, in call order); the explanation
// asks the assistant on a worker thread and arrives later. Everything shown follows the
// app model's ledger.
//
// Main thread only. Properties notify only when their value changes.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <string>
#include <vector>

#include "app/screens/common/Assistant.h"
#include "app/shell/AppModel.h"
#include "app/shell/PageModel.h"
#include "kit/engagement/UserDefaults.h"
#include "kit/ledger/BudgetSuggestions.h"
#include "kit/ledger/Budgets.h"
#include "ui/charts/ChartSeries.h"
#include "ui/models/RowListModel.h"

namespace vellamor {

class BudgetsModel : public vellamor::PageModel {
  Q_OBJECT
  QML_ELEMENT

  // The shown month, "2026-03".
  Q_PROPERTY(QString month READ month NOTIFY monthChanged FINAL)
  // "March 2026".
  Q_PROPERTY(QString monthTitle READ monthTitle NOTIFY monthChanged FINAL)
  // "March": the first word of the title.
  Q_PROPERTY(QString monthName READ monthName NOTIFY monthChanged FINAL)
  // The shown month is before the current one.
  Q_PROPERTY(bool canGoForward READ canGoForward NOTIFY monthChanged FINAL)

  Q_PROPERTY(bool hasBudgets READ hasBudgets NOTIFY figuresChanged FINAL)
  // Decimal texts for the header.
  Q_PROPERTY(QString budgeted READ budgeted NOTIFY figuresChanged FINAL)
  Q_PROPERTY(QString spent READ spent NOTIFY figuresChanged FINAL)
  Q_PROPERTY(QString difference READ difference NOTIFY figuresChanged FINAL)
  // "Over" when less was budgeted than spent, else "Left".
  Q_PROPERTY(QString differenceCaption READ differenceCaption NOTIFY figuresChanged FINAL)

  Q_PROPERTY(QAbstractListModel* rows READ rows CONSTANT FINAL)
  Q_PROPERTY(QAbstractListModel* suggestions READ suggestions CONSTANT FINAL)
  Q_PROPERTY(bool hasSuggestions READ hasSuggestions NOTIFY figuresChanged FINAL)
  // "From your last 3 months of spending. Nothing is set until you add it."
  Q_PROPERTY(QString suggestionsNote READ suggestionsNote NOTIFY figuresChanged FINAL)

  // The last explanation or its failure; empty before the first.
  Q_PROPERTY(QString explanation READ explanation NOTIFY explanationChanged FINAL)
  Q_PROPERTY(bool explaining READ explaining NOTIFY explanationChanged FINAL)
  // "Explain my budget plan", or "Thinking…" while a request runs.
  Q_PROPERTY(QString explainTitle READ explainTitle NOTIFY explanationChanged FINAL)

 public:
  // One budget row.
  struct Row {
    std::string id;  // the budget's categoryID
    BudgetStatusValue status;
    QString title;
    int colorIndex = 0;
    bool rollover = false;
    // The budget has its own amount for the shown month.
    bool monthOnly = false;
    bool operator==(const Row&) const = default;
  };

  // One suggestion card.
  struct Suggestion {
    std::string id;  // the category id
    QString title;   // emoji, two spaces and the name; the bare id without a category
    QString amount;  // decimal text
    QString reason;
    QString action;  // "Update budget" or "Add budget"
    bool operator==(const Suggestion&) const = default;
  };

  // The live app model, the real assistant and the standard preferences.
  explicit BudgetsModel(QObject* parent = nullptr);
  BudgetsModel(AppModel* appModel, AskFunction ask, UserDefaults& defaults,
               QObject* parent = nullptr);
  ~BudgetsModel() override;

  QString month() const { return QString::fromStdString(month_); }
  QString monthTitle() const;
  QString monthName() const;
  bool canGoForward() const;
  bool hasBudgets() const { return !rows_->rows().empty(); }
  QString budgeted() const { return budgeted_; }
  QString spent() const { return spent_; }
  QString difference() const { return difference_; }
  QString differenceCaption() const { return differenceCaption_; }
  QAbstractListModel* rows() const { return rows_.get(); }
  QAbstractListModel* suggestions() const { return suggestions_.get(); }
  const std::vector<Row>& budgetRows() const { return rows_->rows(); }
  const std::vector<Suggestion>& suggestionCards() const { return suggestions_->rows(); }
  bool hasSuggestions() const { return !suggestions_->rows().empty(); }
  QString suggestionsNote() const { return suggestionsNote_; }
  QString explanation() const { return explanation_; }
  bool explaining() const { return explaining_; }
  QString explainTitle() const;

  // Moves the shown month by `months`.
  Q_INVOKABLE void stepMonth(int months);
  // The row menu's actions, for the row at `index`.
  Q_INVOKABLE void editAmount(int index);
  Q_INVOKABLE void changeMonthOnly(int index);
  Q_INVOKABLE void useUsualAmount(int index);
  Q_INVOKABLE void setRollover(int index, bool on);
  Q_INVOKABLE void removeBudget(int index);
  // Replaces the category's budgets by the suggestion at `index`.
  Q_INVOKABLE void acceptSuggestion(int index);
  // Asks the assistant about the first 8 suggestions.
  Q_INVOKABLE void startExplanation();
  // Rereads the ledger (also done on every ledger change).
  void refresh() override;

  // ---- The rules, pure ----

  // The row title: the category's emoji, two spaces and its name, else the name of the id
  // with " (group)"; then " · March only" when the budget has its own amount for `month`.
  static QString budgetTitle(const Budget& budget, const Ledger& ledger, const std::string& month);
  // "Groceries: $400 (typical $433)": one line of the explanation's question.
  static std::string planLine(const BudgetSuggestion& suggestion, const Workspace& workspace);
  // The question that asks the assistant about the plan lines.
  static std::string explanationQuestion(const std::vector<std::string>& lines);
  // The first word of a month's title ("March" for "2026-03").
  static QString monthName(const std::string& month);

 signals:
  void monthChanged();
  void figuresChanged();
  void explanationChanged();

 private:
  // The row's budget id, when the row exists.
  const Row* rowAt(int index) const { return rows_->row(index); }

  AskFunction ask_;
  UserDefaults& defaults_;
  std::string month_;
  std::unique_ptr<RowListModel<Row>> rows_;
  std::unique_ptr<RowListModel<Suggestion>> suggestions_;
  QString budgeted_ = QStringLiteral("0");
  QString spent_ = QStringLiteral("0");
  QString difference_ = QStringLiteral("0");
  QString differenceCaption_ = QStringLiteral("Left");
  QString suggestionsNote_;
  QString explanation_;
  bool explaining_ = false;
};

}  // namespace vellamor
