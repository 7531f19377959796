// TransactionDetailModel: the inspector of one transaction beside the transactions list.
// It shows the entry as the ledger sees it (summary, flag, refund link or likely refund,
// suggested category, reviewed and excluded marks, the merchant's recurring mark, the
// split parts, the stored edit's device and time) and makes every change of that one
// transaction: name, category, note and tags, exclusion, splits, the refund link, the
// suggested category — each an edit through AppModel — and the recurring mark and a
// categorisation rule, which change the workspace.
//
// One model belongs to one transaction id for its whole life, like the view that owns it:
// the texts typed into its fields, the open split editor with its parts and the made rule
// survive every reload of the ledger and are dropped with the model. The field texts are
// filled from the entry when it is first found (and by load()).
//
// Main thread only. Writes and the read of the stored edit run on worker threads.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/services/LatestOnlyJobs.h"
#include "app/shell/AppModel.h"
#include "kit/base/Timestamp.h"
#include "kit/ledger/Ledger.h"
#include "ui/components/RowData.h"
#include "ui/models/RowListModel.h"

namespace vellamor {

// The parts of a split while it is edited.
class SplitPartsModel : public RowListModel<Split> {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The detail owns its parts.")

 public:
  // In the order of the roles.
  enum Role { PartIDRole = Qt::UserRole + 1, CategoryIDRole, AmountTextRole };

  explicit SplitPartsModel(QObject* parent = nullptr);

  const std::vector<Split>& parts() const { return rows(); }
  void setParts(std::vector<Split> parts) { setRows(std::move(parts)); }
  void append(Split part);
  void setCategory(int row, const std::string& categoryID);
  // The field keeps what is being typed: its text is not handed back while typing.
  void setAmount(int row, const Decimal& amount);
};

// One saved part as the detail lists it.
class SplitPartRow {
  Q_GADGET
  QML_VALUE_TYPE(splitPartRow)

  Q_PROPERTY(QString partID MEMBER partID FINAL)
  Q_PROPERTY(vellamor::CategoryChip category MEMBER category FINAL)
  Q_PROPERTY(QString amount MEMBER amount FINAL)  // decimal text, a magnitude

 public:
  QString partID;
  CategoryChip category;
  QString amount;

  const QString& key() const { return partID; }

  friend bool operator==(const SplitPartRow&, const SplitPartRow&) = default;
};

class TransactionDetailModel : public QObject {
  Q_OBJECT
  QML_ELEMENT

  Q_PROPERTY(
      vellamor::AppModel* appModel READ appModel WRITE setAppModel NOTIFY appModelChanged FINAL)
  // The transaction shown; set once by the view that owns the model.
  Q_PROPERTY(QString transactionID READ transactionID WRITE setTransactionID NOTIFY
                 transactionIDChanged FINAL)

  // ---- The entry as the ledger sees it ----
  // The id names an entry of the ledger.
  Q_PROPERTY(bool present READ present NOTIFY entryChanged FINAL)
  Q_PROPERTY(QString name READ name NOTIFY entryChanged FINAL)
  Q_PROPERTY(QString amount READ amount NOTIFY entryChanged FINAL)  // signed decimal text
  Q_PROPERTY(QString categoryID READ categoryID NOTIFY entryChanged FINAL)
  Q_PROPERTY(vellamor::CategoryChip category READ category NOTIFY entryChanged FINAL)
  // The badge's colour: the category's, 5 without one.
  Q_PROPERTY(int badgeColorIndex READ badgeColorIndex NOTIFY entryChanged FINAL)
  Q_PROPERTY(QString dayText READ dayText NOTIFY entryChanged FINAL)
  // The account's nickname, else its name; empty for an unknown account.
  Q_PROPERTY(QString accountLabel READ accountLabel NOTIFY entryChanged FINAL)
  // "Bank: " and the bank's own description.
  Q_PROPERTY(QString bankText READ bankText NOTIFY entryChanged FINAL)
  Q_PROPERTY(bool pending READ pending NOTIFY entryChanged FINAL)
  Q_PROPERTY(bool reviewed READ reviewed NOTIFY entryChanged FINAL)
  Q_PROPERTY(bool excluded READ excluded NOTIFY entryChanged FINAL)
  // The merchant's recurring status is confirmed.
  Q_PROPERTY(bool recurringMarked READ recurringMarked NOTIFY entryChanged FINAL)
  // The category picker's choices (categoryChoice values).
  Q_PROPERTY(QVariantList categoryChoices READ categoryChoices NOTIFY entryChanged FINAL)
  // Insight cards; each empty when it does not show.
  Q_PROPERTY(QString flagReason READ flagReason NOTIFY entryChanged FINAL)
  Q_PROPERTY(QString refundLinkText READ refundLinkText NOTIFY entryChanged FINAL)
  Q_PROPERTY(QString refundCardText READ refundCardText NOTIFY entryChanged FINAL)
  Q_PROPERTY(QString suggestionReason READ suggestionReason NOTIFY entryChanged FINAL)
  Q_PROPERTY(QString fileUnderTitle READ fileUnderTitle NOTIFY entryChanged FINAL)
  // "Edited on <device>, <when>"; empty without a stored edit.
  Q_PROPERTY(QString editedOn READ editedOn NOTIFY editedOnChanged FINAL)

  // ---- The rule button ----
  Q_PROPERTY(QString ruleTitle READ ruleTitle NOTIFY ruleChanged FINAL)
  // A rule can be made: none made yet, none being saved, and a match text to look for.
  Q_PROPERTY(bool ruleEnabled READ ruleEnabled NOTIFY ruleChanged FINAL)
  Q_PROPERTY(bool ruleMade READ ruleMade NOTIFY ruleChanged FINAL)

  // ---- The fields, as typed ----
  Q_PROPERTY(QString nameText READ nameText WRITE setNameText NOTIFY nameTextChanged FINAL)
  Q_PROPERTY(QString noteText READ noteText WRITE setNoteText NOTIFY noteTextChanged FINAL)
  Q_PROPERTY(QString tagsText READ tagsText WRITE setTagsText NOTIFY tagsTextChanged FINAL)

  // ---- The split card ----
  Q_PROPERTY(bool splitting READ splitting NOTIFY splitChanged FINAL)
  // "Cancel" while editing, else "Edit split" or "Split transaction".
  Q_PROPERTY(QString splitButtonTitle READ splitButtonTitle NOTIFY splitChanged FINAL)
  // The saved parts, listed while not editing.
  Q_PROPERTY(QAbstractItemModel* savedParts READ savedParts CONSTANT FINAL)
  Q_PROPERTY(vellamor::SplitPartsModel* parts READ parts CONSTANT FINAL)
  Q_PROPERTY(QString remainderText READ remainderText NOTIFY splitChanged FINAL)
  Q_PROPERTY(bool addsUp READ addsUp NOTIFY splitChanged FINAL)
  // "Save split" is enabled: the parts add up and no save is under way.
  Q_PROPERTY(bool canSaveSplit READ canSaveSplit NOTIFY splitChanged FINAL)
  Q_PROPERTY(bool showsRemoveSplit READ showsRemoveSplit NOTIFY splitChanged FINAL)

 public:
  explicit TransactionDetailModel(QObject* parent = nullptr);
  ~TransactionDetailModel() override;

  AppModel* appModel() const { return appModel_; }
  void setAppModel(AppModel* model);
  QString transactionID() const { return transactionID_; }
  void setTransactionID(const QString& id);

  bool present() const { return entry_.has_value(); }
  QString name() const;
  QString amount() const;
  QString categoryID() const;
  CategoryChip category() const;
  int badgeColorIndex() const;
  QString dayText() const;
  QString accountLabel() const;
  QString bankText() const;
  bool pending() const { return entry_ && entry_->transaction.pending; }
  bool reviewed() const { return entry_ && entry_->reviewed; }
  bool excluded() const { return entry_ && entry_->excluded; }
  bool recurringMarked() const;
  QVariantList categoryChoices() const { return categoryChoices_; }
  QString flagReason() const;
  QString refundLinkText() const;
  QString refundCardText() const;
  QString suggestionReason() const;
  QString fileUnderTitle() const;
  QString editedOn() const { return editedOn_; }

  QString ruleTitle() const;
  bool ruleEnabled() const;
  bool ruleMade() const { return ruleMade_; }

  QString nameText() const { return nameText_; }
  void setNameText(const QString& text);
  QString noteText() const { return noteText_; }
  void setNoteText(const QString& text);
  QString tagsText() const { return tagsText_; }
  void setTagsText(const QString& text);

  bool splitting() const { return splitting_; }
  QString splitButtonTitle() const;
  RowListModel<SplitPartRow>* savedParts() { return &savedParts_; }
  SplitPartsModel* parts() { return &parts_; }
  QString remainderText() const;
  bool addsUp() const;
  bool canSaveSplit() const { return addsUp() && !savingSplit_; }
  bool showsRemoveSplit() const { return entry_ && !entry_->splits.empty(); }

  // The fields from the entry: its name, note and tags joined by ", ".
  Q_INVOKABLE void load();
  // Closes the detail: no transaction is selected any more.
  Q_INVOKABLE void close();

  // Return in a field: writes that field as typed (the tags parsed).
  Q_INVOKABLE void submitName();
  Q_INVOKABLE void submitNote();
  Q_INVOKABLE void submitTags();
  // "Save changes": one edit with each field that differs from the entry.
  Q_INVOKABLE void saveChanges();
  Q_INVOKABLE void chooseCategory(const QString& categoryID);
  Q_INVOKABLE void toggleExcluded();
  Q_INVOKABLE void toggleRecurring();
  Q_INVOKABLE void makeRule();
  Q_INVOKABLE void unlinkRefund();
  Q_INVOKABLE void countAsRefund();
  Q_INVOKABLE void fileUnder();

  Q_INVOKABLE void toggleSplitting();
  Q_INVOKABLE void addPart();
  Q_INVOKABLE void setPartCategory(int row, const QString& categoryID);
  // Takes a typed amount when it reads as an amount of zero or more; returns whether it did.
  Q_INVOKABLE bool setPartAmount(int row, const QString& text);
  Q_INVOKABLE void saveSplit();
  Q_INVOKABLE void removeSplit();

  // The entry shown, when present.
  const std::optional<LedgerEntry>& entry() const { return entry_; }

 signals:
  void appModelChanged();
  void transactionIDChanged();
  void entryChanged();
  void editedOnChanged();
  void ruleChanged();
  void nameTextChanged();
  void noteTextChanged();
  void tagsTextChanged();
  void splitChanged();

 private:
  struct StoredEdit {
    std::string device;
    Timestamp updatedAt{};
  };

  void follow();
  void refresh();
  void readStoredEdit();
  // An edit of the shown transaction through the app model; `done` learns whether it was
  // written.
  void edit(std::function<void(TransactionEdit&)> change,
            std::function<void(bool written)> done = {});
  const Workspace* workspace() const;
  // The "Edited on" line of the stored edit, relative to the clock now.
  void showEditedOn();
  void writeSplits(std::vector<Split> splits);

  QPointer<AppModel> appModel_;
  QList<QMetaObject::Connection> connections_;
  QString transactionID_;

  std::shared_ptr<const Ledger> ledger_;
  std::optional<LedgerEntry> entry_;
  QVariantList categoryChoices_;
  // The shown transaction's edit as stored; none when it has none.
  std::optional<StoredEdit> storedEdit_;
  QString editedOn_;

  bool loaded_ = false;
  QString nameText_;
  QString noteText_;
  QString tagsText_;

  bool ruleMade_ = false;
  bool savingRule_ = false;
  bool splitting_ = false;
  bool savingSplit_ = false;
  SplitPartsModel parts_;
  RowListModel<SplitPartRow> savedParts_;

  LatestOnlyJobs<std::optional<StoredEdit>> editReads_;
};

}  // namespace vellamor
