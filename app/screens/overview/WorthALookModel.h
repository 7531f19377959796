// WorthALookModel: the overview's review panel. It surfaces what the app model's insights
// found: the first three flagged transactions (and how many more there are), the first
// refund that matches an earlier purchase, and how many uncategorised transactions have a
// category suggestion; with the panel's three actions.
//
// Main thread only. It follows the app model's insights, which are rebuilt after every
// reload; reading them is a few lookups, done at once.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QAbstractItemModel>
#include <QObject>
#include <QPointer>
#include <QString>

#include <string>
#include <vector>

#include "app/shell/AppModel.h"
#include "app/shell/PageModel.h"
#include "ui/models/RowListModel.h"

namespace vellamor {

// One of the first three flags. A flag whose entry left the ledger keeps its place but
// shows nothing.
class WorthALookFlagRow {
  Q_GADGET
  QML_VALUE_TYPE(worthALookFlagRow)

  Q_PROPERTY(int position MEMBER position FINAL)
  Q_PROPERTY(QString entryID MEMBER entryID FINAL)
  Q_PROPERTY(bool present MEMBER present FINAL)
  Q_PROPERTY(QString symbol MEMBER symbol FINAL)
  Q_PROPERTY(QString reason MEMBER reason FINAL)

 public:
  int position = 0;
  QString entryID;
  bool present = false;
  QString symbol;
  QString reason;

  int key() const { return position; }
  friend bool operator==(const WorthALookFlagRow&, const WorthALookFlagRow&) = default;
};

namespace worthALook {

// What the panel shows of one ledger and its insights.
struct View {
  std::vector<WorthALookFlagRow> flags;
  std::string moreText;  // empty with three flags or fewer
  bool hasRefund = false;
  std::string refundID;
  std::string purchaseID;
  std::string refundSentence;
  std::string suggestionsText;  // empty when nothing can be filed
  bool visible = false;

  bool operator==(const View&) const = default;
};

View build(const Ledger& ledger, const AppModel::Insights& insights);

// The symbol of a flag's kind.
std::string symbol(FlagKind kind);

}  // namespace worthALook

class WorthALookModel : public vellamor::PageModel {
  Q_OBJECT
  QML_ELEMENT

  // Something to show; otherwise the panel takes no space.
  Q_PROPERTY(bool visible READ visible NOTIFY changed FINAL)
  Q_PROPERTY(QAbstractItemModel* flags READ flags CONSTANT FINAL)
  Q_PROPERTY(QString moreText READ moreText NOTIFY changed FINAL)
  Q_PROPERTY(bool hasRefund READ hasRefund NOTIFY changed FINAL)
  Q_PROPERTY(QString refundSentence READ refundSentence NOTIFY changed FINAL)
  Q_PROPERTY(QString suggestionsText READ suggestionsText NOTIFY changed FINAL)

 public:
  explicit WorthALookModel(QObject* parent = nullptr);
  WorthALookModel(AppModel* appModel, QObject* parent);

  bool visible() const { return view_.visible; }
  QAbstractItemModel* flags() { return &flags_; }
  QString moreText() const;
  bool hasRefund() const { return view_.hasRefund; }
  QString refundSentence() const;
  QString suggestionsText() const;

  void refresh() override;
  // Selects the flagged entry (marking it reviewed) and opens the transactions screen.
  Q_INVOKABLE void openFlaggedEntry(const QString& entryID);
  // Records the shown refund as the purchase's refund, in the purchase's category; nothing
  // when the purchase left the ledger.
  Q_INVOKABLE void countAsRefund();
  // Opens the transactions list in its suggestions mode, keeping the rest of its filter.
  Q_INVOKABLE void reviewSuggestions();

 signals:
  void changed();

 protected:
  void follow(AppModel& model) override;

 private:
  worthALook::View view_;
  RowListModel<WorthALookFlagRow> flags_;
};

}  // namespace vellamor
