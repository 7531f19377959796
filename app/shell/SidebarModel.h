// SidebarModel: what the window's left column shows, derived from the app model's ledger
// and the stored folded groups: the "MY ACCOUNTS" list as one flat list of rows (a header
// per account group that has visible accounts, then that group's accounts unless the group
// is folded), the review badge of the transactions row, the title and mark of the Ask row
// and the footer's sentence about the last bank sync.
//
// The folded groups live in the stored preference "sidebar.collapsedGroups": the raw
// values of the folded groups, sorted and joined by "," ("credit,loans"); empty pieces are
// dropped on reading, and pieces that name no group are kept and written back but fold
// nothing.
//
// Main thread only. The rows and properties follow the app model (ledger changes) and its
// clock (the footer's relative time, refreshed on its tick); the Ask row's provider is
// looked up off the main thread, since it may ask the keychain.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QPointer>
#include <QSettings>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/services/LatestOnlyJobs.h"
#include "kit/base/Timestamp.h"
#include "kit/model/Enums.h"
#include "kit/model/Settings.h"
#include "ui/models/RowListModel.h"

namespace vellamor {

class AppModel;
class Ledger;

// One row of the accounts list: a group's header or one of its accounts.
struct SidebarRow {
  bool header = true;
  AccountGroup group = AccountGroup::cash;
  QString title;
  QString amount;
  bool folded = false;
  QString accountID;
  QString accountName;
  QString institution;
  QString tooltip;
  bool firstInGroup = false;

  bool operator==(const SidebarRow&) const = default;
};

class SidebarModel : public RowListModel<SidebarRow> {
  Q_OBJECT
  QML_ELEMENT

  // The app model to follow; the live one unless set.
  Q_PROPERTY(
      vellamor::AppModel* appModel READ appModel WRITE setAppModel NOTIFY appModelChanged FINAL)
  // At least one visible account: the "MY ACCOUNTS" header shows.
  Q_PROPERTY(bool hasAccounts READ hasAccounts NOTIFY accountsChanged FINAL)
  // The unreviewed count as digits; empty when there is none.
  Q_PROPERTY(QString reviewBadge READ reviewBadge NOTIFY reviewBadgeChanged FINAL)
  Q_PROPERTY(QString askTitle READ askTitle NOTIFY askChanged FINAL)
  // An AskProvider value of the interface kit (AskProvider.Apple …).
  Q_PROPERTY(int askProvider READ askProviderValue NOTIFY askChanged FINAL)
  Q_PROPERTY(QString footerText READ footerText NOTIFY footerTextChanged FINAL)
  // The stored text of the folded groups.
  Q_PROPERTY(QString collapsedGroups READ collapsedGroups NOTIFY collapsedGroupsChanged FINAL)

 public:
  static constexpr const char* collapsedGroupsKey = "sidebar.collapsedGroups";

  enum class RowKind { Header, Account };
  Q_ENUM(RowKind)

  // In the order of the roles; Qt::DisplayRole is the title.
  enum Role {
    KindRole = Qt::UserRole + 1,  // RowKind
    GroupRole,                    // AccountGroup's position in declared order
    GroupKeyRole,                 // its raw value, "cash"
    TitleRole,                    // header: "Cash"; account: the nickname or the name
    AmountRole,                   // header: the group total; account: the balance (decimal text)
    FoldedRole,                   // header: the group is folded
    AccountIDRole,
    AccountNameRole,  // account: the name as the source reports it
    InstitutionRole,
    TooltipRole,       // account: "Chase · Checking"
    FirstInGroupRole,  // header of the first group shown
  };

  // The live app model, the preferences store of the window and the kit's provider choice.
  explicit SidebarModel(QObject* parent = nullptr);

  // Which provider answers Ask for these settings (slow: may read the keychain; runs off
  // the main thread).
  using ProviderLookup = std::function<AskProvider(const Settings&)>;
  SidebarModel(AppModel* appModel, QSettings& preferences, ProviderLookup lookup,
               QObject* parent = nullptr);
  ~SidebarModel() override;

  AppModel* appModel() const { return appModel_; }
  void setAppModel(AppModel* model);

  bool hasAccounts() const { return hasAccounts_; }
  QString reviewBadge() const { return reviewBadge_; }
  QString askTitle() const;
  AskProvider askProvider() const { return askProvider_; }
  int askProviderValue() const;
  QString footerText() const { return footerText_; }
  QString collapsedGroups() const { return collapsedGroups_; }

  // Folds the group when unfolded and unfolds it when folded, and stores the new text.
  // `group` is the position in AccountGroup's declared order.
  Q_INVOKABLE void toggleGroup(int group);
  // Rereads the ledger, the preference and the clock (also done on every ledger change).
  Q_INVOKABLE void refresh();

  // ---- The rules, pure ----

  // The set of a stored text: split at ",", empty pieces dropped.
  static std::set<std::string> foldedGroups(const QString& stored);
  // The stored text of a set: sorted, joined by ",".
  static QString storedText(const std::set<std::string>& folded);
  // The text after a click on `group`'s header.
  static QString toggled(const QString& stored, AccountGroup group);
  // "Read-only. Vellamor never moves money." without a sync; else "Read-only. Synced "
  // with the time relative to `now` in the user's locale ("2 hours ago", "yesterday") and
  // a final ".".
  static QString footerText(std::optional<Timestamp> lastSyncAt, Timestamp now);
  // The relative time alone, named where the language has a word ("yesterday", "now"). A
  // moment after `now` is the present ("now"), never "in …".
  static QString relativeTime(Timestamp moment, Timestamp now);
  // The row title for a provider: "Ask Apple Intelligence", "Ask Claude" …
  static QString askTitle(AskProvider provider);
  // The kit's choice: the active provider of the settings, or apple when it is not set up.
  static AskProvider answeringProvider(const Settings& settings);

 signals:
  void appModelChanged();
  void accountsChanged();
  void reviewBadgeChanged();
  void askChanged();
  void footerTextChanged();
  void collapsedGroupsChanged();

 private:
  void rebuildRows();
  void updateFooter();
  void lookUpProvider();
  void setAskProvider(AskProvider provider);

  QPointer<AppModel> appModel_;
  QSettings& preferences_;
  ProviderLookup lookup_;
  QMetaObject::Connection ledgerConnection_;
  QMetaObject::Connection tickConnection_;

  bool hasAccounts_ = false;
  QString reviewBadge_;
  AskProvider askProvider_ = AskProvider::apple;
  QString footerText_;
  QString collapsedGroups_;
  // An older answer never replaces a newer one.
  LatestOnlyJobs<AskProvider> providerLookups_{this};
};

}  // namespace vellamor
