/*
 * Keeps the conversation in turns_ and draws it through rows_, which refresh() rebuilds whole, so
 * every change to turns_ has to be followed by refresh(). send() adds an unanswered turn and
 * starts the worker; finish() completes that turn and ends the busy state on both success and
 * failure. The connections to the app model are made on demand by appModel(), which the other
 * methods go through instead of reading appModel_ directly.
 */
#include "app/screens/ask/AskModel.h"

#include <QJSEngine>

#include "app/services/WorkerJob.h"
#include "app/shell/SmartBudgetFlow.h"
#include "kit/ask/AskText.h"
#include "kit/engagement/SupportPrompt.h"
#include "ui/components/RowData.h"
#include "ui/theme/StandardDefaults.h"

namespace vellamor {

namespace {

constexpr std::size_t shownLinks = 8;

}  // namespace

AskModel::AskModel()
    : ask_(realAssistant()),
      rows_(std::make_unique<RowListModel<TurnRow>>(
          std::vector<RowListModel<TurnRow>::Role>{
              {"turnID", [](const TurnRow& r) { return QVariant(QString::fromStdString(r.id)); }},
              {"question", [](const TurnRow& r) { return QVariant(r.question); }},
              {"answered", [](const TurnRow& r) { return QVariant(r.answered); }},
              {"answerHTML", [](const TurnRow& r) { return QVariant(r.answerHTML); }},
              {"answerText", [](const TurnRow& r) { return QVariant(r.answerText); }},
              {"provider", [](const TurnRow& r) { return QVariant(r.provider); }},
              {"links", [](const TurnRow& r) { return QVariant(r.links); }},
              {"linksTitle", [](const TurnRow& r) { return QVariant(r.linksTitle); }},
              {"offersBudgetPlan", [](const TurnRow& r) { return QVariant(r.offersBudgetPlan); }},
          },
          [](const TurnRow& r) { return r.id; })) {}

AskModel& AskModel::shared() {
  // Never deleted, so no destructor runs during static destruction at exit.
  static AskModel* const model = new AskModel();
  return *model;
}

AskModel* AskModel::create(QQmlEngine*, QJSEngine*) {
  AskModel* model = &shared();
  // Without this the QML engine would own the returned singleton and delete it with itself,
  // leaving shared() with a dangling pointer.
  QJSEngine::setObjectOwnership(model, QJSEngine::CppOwnership);
  // Called for its side effect: it connects the ledger and navigation signals before QML reads a
  // property.
  model->appModel();
  return model;
}

void AskModel::setParts(AppModel* appModel, AskFunction ask, UserDefaults* defaults) {
  ask_ = std::move(ask);
  defaults_ = defaults;
  appModel_ = nullptr;
  // Disconnecting also empties the handle, and an empty handle is what makes appModel() connect
  // again at the end. A null appModel falls back to AppModel::shared().
  disconnect(ledgerConnection_);
  disconnect(pendingConnection_);
  appModel_ = appModel;
  this->appModel();
}

AppModel* AskModel::appModel() const {
  AppModel* model = appModel_ ? appModel_.data() : AppModel::shared();
  // The connection handle doubles as the "already following" flag, so repeated calls don't connect
  // twice. If the followed model is destroyed, both the pointer and the handle turn false and the
  // next call follows the shared model. The cast lets const getters do this set-up.
  if (model && !ledgerConnection_) {
    auto* self = const_cast<AskModel*>(this);
    self->appModel_ = model;
    self->ledgerConnection_ = connect(model, &AppModel::ledgerChanged, self, &AskModel::refresh);
    self->pendingConnection_ = connect(&model->navigation(), &Navigation::pendingQuestionChanged,
                                       self, &AskModel::pendingChanged);
  }
  return model;
}

QString AskModel::pending() const {
  const AppModel* model = appModel();
  return model ? const_cast<AppModel*>(model)->navigation().pendingQuestion() : QString();
}

void AskModel::setPending(const QString& question) {
  if (AppModel* model = appModel()) model->navigation().setPendingQuestion(question);
}

void AskModel::setBusy(bool busy) {
  if (busy_ == busy) return;
  busy_ = busy;
  emit busyChanged();
}

std::vector<const LedgerEntry*> AskModel::linkedEntries(const Ledger& ledger,
                                                        const std::vector<std::string>& ids) {
  std::vector<const LedgerEntry*> entries;
  for (const std::string& id : ids) {
    // The limit counts entries found, not ids read: of 12 ids with 3 unknown, 9 could be linked
    // and the loop stops at 8, while 10 ids with 3 unknown give 7.
    if (entries.size() == shownLinks) break;
    // entry() gives the first entry with the id, as the ledger orders them; ids the
    // ledger no longer holds are dropped.
    if (const LedgerEntry* entry = ledger.entry(id)) entries.push_back(entry);
  }
  return entries;
}

void AskModel::refresh() {
  std::vector<TurnRow> rows;
  const AppModel* model = appModel();
  for (const Turn& turn : turns_) {
    TurnRow row;
    row.id = turn.id.toString(QUuid::WithoutBraces).toStdString();
    row.question = turn.question;
    row.answered = turn.answer.has_value();
    // A failure's sentence is stored as the answer too, so it takes this same path through
    // Markdown and counts as answered.
    if (turn.answer) {
      row.answerText = *turn.answer;
      row.answerHTML =
          QString::fromStdString(AskVellamor::markdown(turn.answer->toStdString()).html());
    }
    row.provider = turn.provider.value_or(QString());
    if (model) {
      const Ledger& ledger = model->ledger();
      for (const LedgerEntry* entry : linkedEntries(ledger, turn.transactionIDs)) {
        row.links.append(QVariant::fromValue(TransactionRowData::make(*entry, ledger.workspace())));
      }
    }
    row.linksTitle =
        row.links.size() == 1 ? QStringLiteral("TRANSACTION") : QStringLiteral("TRANSACTIONS");
    row.offersBudgetPlan = turn.offersBudgetPlan;
    rows.push_back(std::move(row));
  }
  // rows_ still holds the previous state here while turns_ is already new, so this must be read
  // before setRows(). Going from 0 rows to 1 turn signals; going from 1 to 2, or redrawing after a
  // ledger change, does not.
  const bool had = rows_->rowCount() > 0;
  rows_->setRows(std::move(rows));
  if (had != hasTurns()) emit turnsChanged();
}

bool AskModel::send(const QString& text) {
  const std::string question(asktext::trimmedWhitespace(text.toStdString()));
  if (question.empty() || busy_) return false;
  AppModel* model = appModel();
  if (!model) return false;

  Turn turn;
  turn.id = QUuid::createUuid();
  turn.question = QString::fromStdString(question);
  turns_.push_back(turn);
  // Shows the question at once, still without an answer, before the worker starts.
  refresh();
  setBusy(true);

  // The shared handle keeps this ledger alive for the worker even if the app model loads another
  // one meanwhile. ask_ is copied into the job as well, so setParts() doesn't affect a question
  // already out.
  const std::shared_ptr<const Ledger> ledger = model->ledgerHandle();
  const Settings settings = ledger->workspace().settings;
  runOffMain(
      this,
      [ask = ask_, ledger, settings, question] {
        // The model name is looked up for the provider chosen here, so both come from the same
        // settings.
        const AskProvider provider = AskVellamor::activeAskProvider(settings);
        return ask(question, *ledger, provider, settings.model(provider));
      },
      [this, id = turn.id](JobOutcome<AskVellamor::Answer> outcome) {
        // The turn is remembered by id because turns_ may be emptied before this runs, which would
        // invalidate an index or pointer.
        if (outcome.ok()) {
          finish(id, std::move(outcome.result()), QString());
        } else {
          finish(id, std::nullopt, QString::fromStdString(outcome.failure()));
        }
      });
  return true;
}

void AskModel::finish(const QUuid& id, std::optional<AskVellamor::Answer> answer, QString failure) {
  const auto found =
      std::find_if(turns_.begin(), turns_.end(), [&](const Turn& turn) { return turn.id == id; });
  // Cleared while the question was out: the answer has nowhere to go.
  if (found != turns_.end()) {
    if (answer) {
      found->answer = QString::fromStdString(answer->text);
      found->provider = QString::fromStdString(answer->provider);
      found->transactionIDs = answer->transactionIDs;
      found->offersBudgetPlan = answer->offersBudgetPlan;
    } else {
      // The provider stays unset, so a failure is drawn with an empty source.
      found->answer = failure;
    }
    refresh();
    // Counts only a real answer whose turn is still in the conversation; failures and cleared
    // questions don't.
    if (answer) SupportPrompt::noteEngagement(defaults_ ? *defaults_ : standardUserDefaults());
  }
  // Outside the check on purpose: clear() leaves busy_ set while a question is out, so this must
  // run even when the turn is gone, or every later question would be refused.
  setBusy(false);
}

void AskModel::clear() {
  if (turns_.empty()) return;
  turns_.clear();
  refresh();
}

void AskModel::takePending() {
  const QString question = pending();
  if (question.isEmpty()) return;
  setPending(QString());
  send(question);
}

void AskModel::openTransaction(const QString& transactionID) {
  AppModel* model = appModel();
  if (!model) return;
  // Looked up again because the ledger may have changed since the link was drawn. An unknown id
  // returns before the screen is switched.
  const LedgerEntry* entry = model->ledger().entry(transactionID.toStdString());
  if (!entry) return;
  model->navigation().setSelection(Screen::Transactions);
  model->selectTransaction(*entry);
}

void AskModel::startSmartBudgets() {
  // Without an app model the screen change is skipped, but the shared flow still starts.
  if (AppModel* model = appModel()) model->navigation().setSelection(Screen::Budgets);
  SmartBudgetFlow::shared().start();
}

}  // namespace vellamor
