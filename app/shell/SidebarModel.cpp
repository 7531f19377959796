/*
 * Builds the sidebar's rows from the app model's ledger: a header with a total for each account
 * group that has visible accounts, then its accounts unless the group is folded. refresh() is the
 * common path: it reads the folded groups from the preferences, rebuilds the rows, then brings the
 * review badge, the footer and the answering provider up to date, each notifying only when its
 * value changed. A changed ledger, a newly set app model and toggleGroup() run it, while a tick
 * renews the footer alone.
 */
#include "app/shell/SidebarModel.h"

#include <unicode/locid.h>
#include <unicode/reldatefmt.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/shell/AppModel.h"
#include "kit/ask/AskVellamor.h"
#include "kit/base/Locale.h"
#include "kit/ledger/Ledger.h"
#include "kit/ledger/NetWorth.h"
#include "kit/ledger/Search.h"
#include "kit/platform/Keychain.h"
#include "ui/base/QtText.h"
#include "ui/marks/ProviderMarks.h"
#include "ui/theme/VellamorPreferences.h"

namespace vellamor {

namespace {

// In the order of SidebarModel::Role.
std::vector<RowListModel<SidebarRow>::Role> roles() {
  const auto role = [](const char* name, auto SidebarRow::*field) {
    return RowListModel<SidebarRow>::member(name, field);
  };
  return {{"kind",
           [](const SidebarRow& row) {
             return QVariant(static_cast<int>(row.header ? SidebarModel::RowKind::Header
                                                         : SidebarModel::RowKind::Account));
           }},
          {"group", [](const SidebarRow& row) { return QVariant(static_cast<int>(row.group)); }},
          {"groupKey", [](const SidebarRow& row) { return QVariant(qText(rawValue(row.group))); }},
          role("title", &SidebarRow::title),
          role("amount", &SidebarRow::amount),
          role("folded", &SidebarRow::folded),
          role("accountID", &SidebarRow::accountID),
          role("accountName", &SidebarRow::accountName),
          role("institution", &SidebarRow::institution),
          role("tooltip", &SidebarRow::tooltip),
          role("firstShown", &SidebarRow::firstInGroup)};
}

// A header by its group, an account by its id.
std::string key(const SidebarRow& row) {
  // The prefixes keep the two kinds of key apart, even if an account's id equals a group's raw
  // value.
  return row.header ? "group " + std::string(rawValue(row.group))
                    : "account " + row.accountID.toStdString();
}

}  // namespace

SidebarModel::SidebarModel(QObject* parent)
    : SidebarModel(AppModel::shared(), VellamorPreferences::store(),
                   &SidebarModel::answeringProvider, parent) {}

SidebarModel::SidebarModel(AppModel* appModel, QSettings& preferences, ProviderLookup lookup,
                           QObject* parent)
    : RowListModel(roles(), key, parent), preferences_(preferences), lookup_(std::move(lookup)) {
  setDisplayRole("title");
  setAppModel(appModel);
}

SidebarModel::~SidebarModel() = default;

void SidebarModel::setAppModel(AppModel* model) {
  // The connection is tested too, so the constructor's call with a null model still reaches
  // refresh(). A null model never gets a connection, so setting null again refreshes again.
  if (appModel_ == model && ledgerConnection_) return;
  disconnect(ledgerConnection_);
  disconnect(tickConnection_);
  appModel_ = model;
  if (model) {
    ledgerConnection_ = connect(model, &AppModel::ledgerChanged, this, &SidebarModel::refresh);
    // The footer's relative time goes stale as minutes pass.
    tickConnection_ = connect(model, &AppModel::ticked, this, &SidebarModel::updateFooter);
  }
  emit appModelChanged();
  refresh();
}

void SidebarModel::refresh() {
  const QString stored = preferences_.value(QLatin1String(collapsedGroupsKey)).toString();
  // Must come before rebuildRows(), which takes the folded groups from collapsedGroups_ and not
  // from the preferences.
  if (stored != collapsedGroups_) {
    collapsedGroups_ = stored;
    emit collapsedGroupsChanged();
  }
  rebuildRows();

  QString badge;
  if (appModel_) {
    const std::size_t unreviewed = appModel_->reviewCount();
    // Zero leaves the badge an empty text rather than "0".
    if (unreviewed > 0) badge = QString::number(unreviewed);
  }
  if (badge != reviewBadge_) {
    reviewBadge_ = badge;
    emit reviewBadgeChanged();
  }
  updateFooter();
  lookUpProvider();
}

void SidebarModel::rebuildRows() {
  std::vector<SidebarRow> rows;
  bool hasAccounts = false;
  if (appModel_) {
    const Ledger& ledger = appModel_->ledger();
    const std::set<std::string> folded = foldedGroups(collapsedGroups_);
    const std::vector<const Account*> accounts = vellamor::visibleAccounts(ledger);
    hasAccounts = !accounts.empty();
    // Groups come in the order of allCases, and accounts keep the order of visibleAccounts()
    // within their group. A group without visible accounts gets no header.
    for (AccountGroup group : allCases<AccountGroup>()) {
      std::vector<const Account*> members;
      for (const Account* account : accounts) {
        if (vellamor::group(account->kind) == group) members.push_back(account);
      }
      if (members.empty()) continue;
      SidebarRow header;
      header.header = true;
      header.group = group;
      header.title = qText(title(group));
      header.amount = QString::fromStdString(vellamor::total(ledger, group).toString());
      header.folded = folded.contains(std::string(rawValue(group)));
      // True just for the header that opens the whole list, as rows is empty only then; the
      // headers of later groups get false.
      header.firstInGroup = rows.empty();
      rows.push_back(header);
      // A folded group still shows its header and total; only its account rows are left out.
      if (header.folded) continue;
      for (const Account* account : members) {
        SidebarRow row;
        row.header = false;
        row.group = group;
        row.title = QString::fromStdString(account->shownName());
        row.amount = QString::fromStdString(account->balance.toString());
        row.accountID = QString::fromStdString(account->id);
        row.accountName = QString::fromStdString(account->name);
        row.institution = QString::fromStdString(account->institution);
        row.tooltip = row.institution + QStringLiteral(" \u00B7 ") + qText(title(account->kind));
        rows.push_back(std::move(row));
      }
    }
  }
  // The rows are in place before accountsChanged goes out, so a listener that reads them finds the
  // new ones.
  setRows(std::move(rows));
  if (hasAccounts != hasAccounts_) {
    hasAccounts_ = hasAccounts;
    emit accountsChanged();
  }
}

void SidebarModel::updateFooter() {
  // Without an app model there is no sync to date, and the sentence needs no time.
  const QString text =
      appModel_ ? footerText(appModel_->ledger().workspace().settings.lastSyncAt, appModel_->now())
                : footerText(std::nullopt, Timestamp{});
  // This runs on every tick, but the sentence often stays the same between two ticks; only a new
  // wording is announced.
  if (text == footerText_) return;
  footerText_ = text;
  emit footerTextChanged();
}

void SidebarModel::lookUpProvider() {
  if (!appModel_) return;
  // The first function works on its own copies of the lookup and the settings and touches neither
  // this model nor the ledger; the second hands the answer to setAskProvider().
  providerLookups_.start(
      [lookup = lookup_, settings = appModel_->ledger().workspace().settings] {
        return lookup(settings);
      },
      [this](AskProvider provider) { setAskProvider(provider); });
}

void SidebarModel::setAskProvider(AskProvider provider) {
  if (provider == askProvider_) return;
  askProvider_ = provider;
  emit askChanged();
}

QString SidebarModel::askTitle() const { return askTitle(askProvider_); }

int SidebarModel::askProviderValue() const {
  return static_cast<int>(AskProviders::fromKit(askProvider_));
}

void SidebarModel::toggleGroup(int group) {
  const auto groups = allCases<AccountGroup>();
  // `group` is a position in allCases<AccountGroup>(); one outside it is ignored.
  if (group < 0 || static_cast<std::size_t>(group) >= groups.size()) return;
  // Read afresh instead of from collapsedGroups_, so the toggle builds on what the preferences
  // hold now. refresh() then reads the new text back and updates the rows from it.
  const QString stored = preferences_.value(QLatin1String(collapsedGroupsKey)).toString();
  preferences_.setValue(QLatin1String(collapsedGroupsKey),
                        toggled(stored, groups[static_cast<std::size_t>(group)]));
  preferences_.sync();
  refresh();
}

// Empty pieces are dropped and duplicates merge: "b,,a,b" gives a and b, which storedText() writes
// as "a,b".
std::set<std::string> SidebarModel::foldedGroups(const QString& stored) {
  std::set<std::string> folded;
  for (const QString& piece : stored.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    folded.insert(piece.toStdString());
  }
  return folded;
}

QString SidebarModel::storedText(const std::set<std::string>& folded) {
  // std::set orders by bytes, which is the ascending character order of the raw values.
  QStringList pieces;
  for (const std::string& piece : folded) pieces << QString::fromStdString(piece);
  return pieces.join(QLatin1Char(','));
}

QString SidebarModel::toggled(const QString& stored, AccountGroup group) {
  std::set<std::string> folded = foldedGroups(stored);
  const std::string key(rawValue(group));
  // erase() returns 0 when the group was not folded, and it is then added. With "a,c" stored,
  // toggling a group whose key is "c" leaves "a", and toggling it again restores "a,c". Keys of no
  // known group stay in the text.
  if (!folded.erase(key)) folded.insert(key);
  return storedText(folded);
}

QString SidebarModel::relativeTime(Timestamp moment, Timestamp now) {
  // Every moment shown is of something that has happened: one ahead of the clock is skew
  // between computers or a provider's stamp for later today, and reads as the present.
  const double seconds = static_cast<double>(std::min(moment - now, Timestamp::duration{}).count());
  const double size = std::abs(seconds);
  struct Step {
    double seconds;
    URelativeDateTimeUnit unit;
  };
  // The largest unit of which at least one whole has passed.
  constexpr Step steps[] = {
      {365.0 * 86400, UDAT_REL_UNIT_YEAR}, {30.0 * 86400, UDAT_REL_UNIT_MONTH},
      {7.0 * 86400, UDAT_REL_UNIT_WEEK},   {86400, UDAT_REL_UNIT_DAY},
      {3600, UDAT_REL_UNIT_HOUR},          {60, UDAT_REL_UNIT_MINUTE}};
  // Stays in seconds when less than a minute has passed, as no step below matches.
  double amount = seconds;
  URelativeDateTimeUnit unit = UDAT_REL_UNIT_SECOND;
  for (const Step& step : steps) {
    if (size >= step.seconds) {
      // Past moments are negative, and trunc rounds toward zero so that only whole units count: 90
      // minutes ago is -5400 seconds, which passes the hour step and gives -1.5, hence -1 hour,
      // where floor would give -2. Likewise 29 days miss the month step and become -4 weeks.
      amount = std::trunc(seconds / step.seconds);
      unit = step.unit;
      break;
    }
  }
  UErrorCode status = U_ZERO_ERROR;
  const icu::Locale locale(userLocaleID(LocaleCategory::time).c_str());
  icu::RelativeDateTimeFormatter formatter(locale, nullptr, UDAT_STYLE_LONG,
                                           UDISPCTX_CAPITALIZATION_NONE, status);
  icu::UnicodeString text;
  // ICU takes a negative amount as the past and prefers words to numbers where the language has
  // them: in English, -1 day reads "yesterday" and 0 seconds "now". Any ICU failure gives an empty
  // text.
  if (U_SUCCESS(status)) formatter.format(amount, unit, text, status);
  if (U_FAILURE(status)) return {};
  std::string utf8;
  text.toUTF8String(utf8);
  return QString::fromStdString(utf8);
}

QString SidebarModel::footerText(std::optional<Timestamp> lastSyncAt, Timestamp now) {
  if (!lastSyncAt) return QStringLiteral("Read-only. Vellamor never moves money.");
  return QStringLiteral("Read-only. Synced ") + relativeTime(*lastSyncAt, now) + QLatin1Char('.');
}

QString SidebarModel::askTitle(AskProvider provider) {
  return QString::fromStdString(AskVellamor::askTitle(provider));
}

AskProvider SidebarModel::answeringProvider(const Settings& settings) {
  const AskProvider provider = AskVellamor::activeAskProvider(settings);
  // The active provider counts only if it is configured, judged with the keychain; otherwise the
  // answer falls back to `apple`.
  return AskVellamor::isConfigured(provider, Keychain::shared()) ? provider : AskProvider::apple;
}

}  // namespace vellamor
