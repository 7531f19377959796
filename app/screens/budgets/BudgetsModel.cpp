/*
 * Builds the budget list, its totals and the suggestion cards for one month, and carries out the
 * actions on them. refresh() recomputes everything from the ledger into two row lists and a few
 * texts. Edits take one of two routes: amounts are handed to BudgetEditor for the add-budget row
 * to save, while roll-over, removal, the return to the usual amount and accepted suggestions go
 * straight to the app model as workspace updates. The explanation runs beside this, on a worker
 * with its own hold on the ledger, and reports back through explanationChanged.
 */
#include "app/screens/budgets/BudgetsModel.h"

#include <algorithm>

#include "app/screens/budgets/BudgetEditor.h"
#include "app/screens/common/TypedAmount.h"
#include "app/services/WorkerJob.h"
#include "kit/base/DayKey.h"
#include "kit/engagement/SupportPrompt.h"
#include "kit/model/Money.h"
#include "ui/theme/StandardDefaults.h"

namespace vellamor {

namespace {

// Limits both the cards and the plan sent for an explanation, so the answer is about the same
// suggestions the screen lists.
constexpr std::size_t shownSuggestions = 8;

// A budget without the map and one whose map lacks the month count the same.
bool hasMonthAmount(const Budget& budget, const std::string& month) {
  return budget.monthAmounts && budget.monthAmounts->contains(month);
}

}  // namespace

BudgetsModel::BudgetsModel(QObject* parent)
    : BudgetsModel(AppModel::shared(), realAssistant(), standardUserDefaults(), parent) {}

BudgetsModel::BudgetsModel(AppModel* appModel, AskFunction ask, UserDefaults& defaults,
                           QObject* parent)
    : PageModel(parent),
      ask_(std::move(ask)),
      defaults_(defaults),
      rows_(std::make_unique<RowListModel<Row>>(
          std::vector<RowListModel<Row>::Role>{
              {"budgetID", [](const Row& r) { return QVariant(QString::fromStdString(r.id)); }},
              {"status", [](const Row& r) { return QVariant::fromValue(r.status); }},
              {"title", [](const Row& r) { return QVariant(r.title); }},
              {"colorIndex", [](const Row& r) { return QVariant(r.colorIndex); }},
              {"rollover", [](const Row& r) { return QVariant(r.rollover); }},
              {"monthOnly", [](const Row& r) { return QVariant(r.monthOnly); }},
          },
          [](const Row& r) { return r.id; })),
      suggestions_(std::make_unique<RowListModel<Suggestion>>(
          std::vector<RowListModel<Suggestion>::Role>{
              {"categoryID",
               [](const Suggestion& s) { return QVariant(QString::fromStdString(s.id)); }},
              {"title", [](const Suggestion& s) { return QVariant(s.title); }},
              {"amount", [](const Suggestion& s) { return QVariant(s.amount); }},
              {"reason", [](const Suggestion& s) { return QVariant(s.reason); }},
              {"action", [](const Suggestion& s) { return QVariant(s.action); }},
          },
          [](const Suggestion& s) { return s.id; })) {
  setAppModel(appModel);
}

BudgetsModel::~BudgetsModel() = default;

QString BudgetsModel::monthTitle() const { return QString::fromStdString(MonthKey::title(month_)); }

QString BudgetsModel::monthName(const std::string& month) {
  const QString title = QString::fromStdString(MonthKey::title(month));
  // Keeps the title's first word: "March 2026" becomes "March".
  return title.section(QLatin1Char(' '), 0, 0);
}

QString BudgetsModel::monthName() const { return monthName(month_); }

// Month keys are year first with a two-digit month, so text order is date order: "2026-09" sorts
// before "2026-10". The current month itself gives false.
bool BudgetsModel::canGoForward() const { return month_ < currentMonth(); }

QString BudgetsModel::explainTitle() const {
  return explaining_ ? QStringLiteral("Thinking…") : QStringLiteral("Explain my budget plan");
}

// A budget's id may name a category or a group. Categories are tried first; whatever is not one
// gets the "(group)" mark. A group Food with its own March amount reads "Food (group) · March
// only".
QString BudgetsModel::budgetTitle(const Budget& budget, const Ledger& ledger,
                                  const std::string& month) {
  QString title;
  if (const Category* category = ledger.category(budget.categoryID)) {
    title = QString::fromStdString(category->icon() + "  " + category->name);
  } else {
    title =
        QString::fromStdString(budgetName(ledger, budget.categoryID)) + QStringLiteral(" (group)");
  }
  if (hasMonthAmount(budget, month)) {
    title += QStringLiteral(" \u00B7 ") + monthName(month) + QStringLiteral(" only");
  }
  return title;
}

// Uses the category's plain name, without the icon the cards show, and the bare id when the
// category is unknown.
std::string BudgetsModel::planLine(const BudgetSuggestion& suggestion, const Workspace& workspace) {
  const Category* category = workspace.category(suggestion.categoryID);
  return (category ? category->name : suggestion.categoryID) + ": " +
         Money::format(suggestion.amount, false, false) + " (typical " +
         Money::format(suggestion.typical, false, false) + ")";
}

std::string BudgetsModel::explanationQuestion(const std::vector<std::string>& lines) {
  std::string joined;
  for (const std::string& line : lines) {
    // The separator goes in front of every line but the first, so two lines read "A; B".
    if (!joined.empty()) joined += "; ";
    joined += line;
  }
  return "Here is a suggested monthly budget plan based on my spending: " + joined +
         ". In 3 or 4 short sentences, explain whether it looks realistic, which category I "
         "should watch most, and one practical way to stay under it.";
}

void BudgetsModel::refresh() {
  // The month starts as the app model's current one.
  if (month_.empty()) month_ = currentMonth();
  // Read before the lists are replaced, so the test at the end can compare the old state with the
  // new.
  const bool hadBudgets = hasBudgets();
  const bool hadSuggestions = hasSuggestions();
  std::vector<Row> rows;
  std::vector<Suggestion> cards;
  // These starting values are what the screen shows without an app model.
  QString budgeted = QStringLiteral("0");
  QString spentText = QStringLiteral("0");
  QString difference = QStringLiteral("0");
  QString caption = QStringLiteral("Left");
  std::int64_t months = 6;

  if (appModel()) {
    const Ledger& ledger = appModel()->ledger();
    const std::string day = today();
    for (const BudgetStatus& status : budgetStatus(ledger, month_, day)) {
      Row row;
      row.id = status.budget.categoryID;
      row.title = budgetTitle(status.budget, ledger, month_);
      const Category* category = ledger.category(status.budget.categoryID);
      // Groups have no colour of their own here and get index 0.
      row.colorIndex = category ? static_cast<int>(category->colorIndex) : 0;
      row.rollover = status.budget.rollover;
      row.monthOnly = hasMonthAmount(status.budget, month_);
      row.status = BudgetStatusValue(status);
      rows.push_back(std::move(row));
    }
    const BudgetTotals totals = budgetTotals(ledger, month_, day);
    budgeted = decimalText(totals.budgeted);
    spentText = decimalText(totals.spent);
    // The difference never carries a sign; the caption tells the direction. Budgeted 500 and spent
    // 620 give 120 with "Over", and equal sums give 0 with "Left".
    difference = decimalText(abs(totals.budgeted - totals.spent));
    if (totals.budgeted < totals.spent) caption = QStringLiteral("Over");

    const std::vector<BudgetSuggestion> suggestions = budgetSuggestions(ledger, day);
    // The note under the cards has one month count for all of them, taken from the first
    // suggestion; 6 stays when there are none.
    if (!suggestions.empty()) months = suggestions.front().months;
    const std::vector<Budget>& budgets = ledger.workspace().budgets;
    for (std::size_t i = 0; i < suggestions.size() && i < shownSuggestions; ++i) {
      const BudgetSuggestion& suggestion = suggestions[i];
      Suggestion card;
      card.id = suggestion.categoryID;
      const Category* category = ledger.category(suggestion.categoryID);
      card.title = QString::fromStdString(category ? category->icon() + "  " + category->name
                                                   : suggestion.categoryID);
      // Plain decimal text, because acceptSuggestion() parses this string back into the amount it
      // stores.
      card.amount = decimalText(suggestion.amount);
      card.reason = QString::fromStdString(suggestion.reason);
      // A flag local to the loop; it hides the text of the same name declared above.
      const bool budgeted = std::any_of(budgets.begin(), budgets.end(), [&](const Budget& b) {
        return b.categoryID == suggestion.categoryID;
      });
      card.action = budgeted ? QStringLiteral("Update budget") : QStringLiteral("Add budget");
      cards.push_back(std::move(card));
    }
  }

  // Both lists are replaced before figuresChanged is sent, so its handlers see rows and figures
  // from the same pass.
  rows_->setRows(std::move(rows));
  suggestions_->setRows(std::move(cards));
  const QString note = QStringLiteral("From your last ") + QString::number(months) +
                       QStringLiteral(" months of spending. Nothing is set until you add it.");
  if (hadBudgets != hasBudgets() || hadSuggestions != hasSuggestions() || budgeted != budgeted_ ||
      spentText != spent_ || difference != difference_ || caption != differenceCaption_ ||
      note != suggestionsNote_) {
    budgeted_ = budgeted;
    spent_ = spentText;
    difference_ = difference;
    differenceCaption_ = caption;
    suggestionsNote_ = note;
    emit figuresChanged();
  }
}

void BudgetsModel::stepMonth(int months) {
  const std::string month = MonthKey::adding(months, month_);
  if (month == month_) return;
  month_ = month;
  // Sent before refresh(), so a handler sees the new month while the rows and figures are still
  // those of the old one.
  emit monthChanged();
  refresh();
}

void BudgetsModel::editAmount(int index) {
  const Row* row = rowAt(index);
  if (!row) return;
  // Hands over the usual amount even when the shown month has its own: with 200 as usual and 350
  // for March, the form opens with 200.
  BudgetEditor::shared().load(row->id, row->status.status().budget.amount, false);
}

void BudgetsModel::changeMonthOnly(int index) {
  const Row* row = rowAt(index);
  if (!row) return;
  // Hands over the amount that applies in the shown month as the starting value, with month-only
  // switched on.
  BudgetEditor::shared().load(row->id, row->status.status().budget.amountFor(month_), true);
}

void BudgetsModel::useUsualAmount(int index) {
  const Row* row = rowAt(index);
  if (!row || !appModel()) return;
  // The id and month are copied because the row pointer belongs to the list, which a refresh may
  // replace before the update runs.
  appModel()->updateWorkspace([id = row->id, month = month_](Workspace& workspace) {
    for (Budget& budget : workspace.budgets) {
      if (budget.categoryID != id) continue;
      // Erasing a month that has no entry does nothing. The map may be left empty, which
      // hasMonthAmount() treats as no own amount.
      if (budget.monthAmounts) budget.monthAmounts->erase(month);
      return;
    }
  });
}

void BudgetsModel::setRollover(int index, bool on) {
  const Row* row = rowAt(index);
  if (!row || !appModel()) return;
  appModel()->updateWorkspace([id = row->id, on](Workspace& workspace) {
    // Only the first budget with the id is changed; if it has been removed meanwhile, the
    // workspace stays as it is.
    for (Budget& budget : workspace.budgets) {
      if (budget.categoryID != id) continue;
      budget.rollover = on;
      return;
    }
  });
}

void BudgetsModel::removeBudget(int index) {
  const Row* row = rowAt(index);
  if (!row || !appModel()) return;
  appModel()->updateWorkspace([id = row->id](Workspace& workspace) {
    // Unlike the edits above, this drops every budget with the id, so no duplicate can reappear in
    // its place.
    std::erase_if(workspace.budgets, [&](const Budget& budget) { return budget.categoryID == id; });
  });
}

void BudgetsModel::acceptSuggestion(int index) {
  const Suggestion* card = suggestions_->row(index);
  if (!card || !appModel()) return;
  // Text that does not parse ends the action before anything is written.
  const std::optional<Decimal> amount = Decimal::parse(card->amount.toStdString());
  if (!amount) return;
  // The callback may come after the screen has closed. The guarded pointer is then null, and the
  // preferences are not touched.
  QPointer<BudgetsModel> self(this);
  UserDefaults* defaults = &defaults_;
  appModel()->updateWorkspace(
      [id = card->id, amount = *amount, start = currentMonth()](Workspace& workspace) {
        // The old budget's roll-over choice is read before the erase and passed on, so accepting a
        // new amount does not switch it off. A category without a budget starts with roll-over
        // off.
        bool rollover = false;
        for (const Budget& budget : workspace.budgets) {
          if (budget.categoryID == id) {
            rollover = budget.rollover;
            break;
          }
        }
        std::erase_if(workspace.budgets,
                      [&](const Budget& budget) { return budget.categoryID == id; });
        workspace.budgets.emplace_back(id, amount, rollover, start);
      },
      [self, defaults](bool) {
        // Counted whether or not the save worked.
        if (self) SupportPrompt::noteEngagement(*defaults);
      });
}

void BudgetsModel::startExplanation() {
  // One explanation at a time: a second call while one is running does nothing.
  if (explaining_ || !appModel()) return;
  // The shared handle keeps this ledger alive for the worker, even if the app model loads another
  // one before the answer arrives.
  const std::shared_ptr<const Ledger> ledger = appModel()->ledgerHandle();
  std::vector<BudgetSuggestion> suggestions = budgetSuggestions(*ledger, today());
  // The check makes sure resize() only ever shortens the list; on a shorter one it would append
  // blank suggestions.
  if (suggestions.size() > shownSuggestions) suggestions.resize(shownSuggestions);
  std::vector<std::string> lines;
  for (const BudgetSuggestion& suggestion : suggestions) {
    lines.push_back(planLine(suggestion, ledger->workspace()));
  }
  const Settings& settings = ledger->workspace().settings;
  const AskProvider provider = AskVellamor::activeAskProvider(settings);
  const std::optional<std::string> model = settings.model(provider);

  // Set before the job starts, so the guard above holds from now on and the button reads
  // "Thinking…". The previous explanation stays in place until the outcome arrives.
  explaining_ = true;
  emit explanationChanged();
  // A screen closed meanwhile drops the answer.
  runOffMain(
      this,
      [ask = ask_, ledger, provider, model, question = explanationQuestion(lines)] {
        // Runs off the main thread, so the job works only on what it captured and does not touch
        // the model. The answer's text is followed by a blank line and the name of who gave it.
        const AskVellamor::Answer answer = ask(question, *ledger, provider, model);
        return QString::fromStdString(answer.text) + QStringLiteral("\n\n\u2014 ") +
               QString::fromStdString(answer.provider);
      },
      [this](JobOutcome<QString> outcome) {
        // A failure's message takes the place of the answer in the same field. The flag is cleared
        // before the signal, so handlers read the finished state and a new request can start.
        explanation_ = outcome.ok() ? outcome.result() : QString::fromStdString(outcome.failure());
        explaining_ = false;
        emit explanationChanged();
      });
}

}  // namespace vellamor
