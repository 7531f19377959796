// AskModel: the one conversation with the money assistant, kept for the app's life (never
// stored). Each turn is a question and, once the assistant returns, its answer (or the
// failure's sentence) with the source that answered, the transactions it refers to and
// whether it offers the smart budget plan. One question at a time: while one is out,
// `busy` holds and further questions are refused.
//
// A question is answered on a worker thread from copies of the ledger and settings taken
// when it was sent; the answer comes back to the main thread and finds its turn by id, so
// an answer that arrives after "Clear" is dropped. Other screens hand a question over
// through Navigation's pendingQuestion; the Ask screen takes it when it is shown.
//
// Main thread only. `busy` and `pending` notify only on change.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <QVariantList>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/screens/common/Assistant.h"
#include "app/shell/AppModel.h"
#include "kit/engagement/UserDefaults.h"
#include "ui/models/RowListModel.h"

class QQmlEngine;
class QJSEngine;

namespace vellamor {

class AskModel final : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

  Q_PROPERTY(QAbstractListModel* turns READ turns CONSTANT FINAL)
  Q_PROPERTY(bool hasTurns READ hasTurns NOTIFY turnsChanged FINAL)
  Q_PROPERTY(bool busy READ busy NOTIFY busyChanged FINAL)
  // A question handed over by another screen, not yet sent; empty for none.
  Q_PROPERTY(QString pending READ pending WRITE setPending NOTIFY pendingChanged FINAL)

 public:
  struct Turn {
    QUuid id;
    QString question;
    std::optional<QString> answer;
    std::optional<QString> provider;
    std::vector<std::string> transactionIDs;
    bool offersBudgetPlan = false;
  };

  // A turn as the page draws it, with its links looked up in the current ledger.
  struct TurnRow {
    std::string id;
    QString question;
    bool answered = false;
    QString answerHTML;  // inline Markdown as escaped rich text
    QString answerText;
    QString provider;
    QVariantList links;  // TransactionRowData of at most 8 known transactions
    QString linksTitle;  // "TRANSACTION" or "TRANSACTIONS"
    bool offersBudgetPlan = false;
    bool operator==(const TurnRow&) const = default;
  };

  static AskModel& shared();
  static AskModel* create(QQmlEngine*, QJSEngine*);

  // What the conversation runs on: the live app model, the real assistant and the
  // standard preferences unless a test gives its own.
  void setParts(AppModel* appModel, AskFunction ask, UserDefaults* defaults);

  QAbstractListModel* turns() const { return rows_.get(); }
  const std::vector<Turn>& conversation() const { return turns_; }
  const std::vector<TurnRow>& turnRows() const { return rows_->rows(); }
  bool hasTurns() const { return !turns_.empty(); }
  bool busy() const { return busy_; }
  QString pending() const;
  void setPending(const QString& question);

  // Sends a question (trimmed of white space and line breaks); false, sending nothing,
  // when nothing is left or a question is out already.
  Q_INVOKABLE bool send(const QString& text);
  Q_INVOKABLE void clear();
  // Sends the handed-over question once, clearing it first.
  Q_INVOKABLE void takePending();
  // Opens a linked transaction in the transactions screen (which marks it reviewed).
  Q_INVOKABLE void openTransaction(const QString& transactionID);
  // Opens the smart-budget walkthrough on the budgets screen.
  Q_INVOKABLE void startSmartBudgets();
  // Redraws the turns from the current ledger (also on every ledger change).
  Q_INVOKABLE void refresh();

  // The entries of `ids` that the ledger holds, in order, at most 8.
  static std::vector<const LedgerEntry*> linkedEntries(const Ledger& ledger,
                                                       const std::vector<std::string>& ids);

 signals:
  void turnsChanged();
  void busyChanged();
  void pendingChanged();

 private:
  AskModel();
  AppModel* appModel() const;
  void setBusy(bool busy);
  void finish(const QUuid& id, std::optional<AskVellamor::Answer> answer, QString failure);

  QPointer<AppModel> appModel_;
  AskFunction ask_;
  UserDefaults* defaults_ = nullptr;
  QMetaObject::Connection ledgerConnection_;
  QMetaObject::Connection pendingConnection_;
  std::vector<Turn> turns_;
  std::unique_ptr<RowListModel<TurnRow>> rows_;
  bool busy_ = false;
};

}  // namespace vellamor
