/*
 * Feeds the accounts page. `refresh` has `build` turn the ledger into a finished view in a job,
 * and `apply` stores and publishes the result. Edits go the other way, as workspace changes or,
 * for a balance, as a store write. A typed balance waits in `typed_`, which `shownRows` lays over
 * the built rows, so it shows before its write ends. The entry goes when the write fails, or when
 * a view started after the write arrives.
 */
#include "app/screens/accounts/AccountsModel.h"

#include <QVariantMap>

#include <unicode/dcfmtsym.h>
#include <unicode/locid.h>
#include <unicode/numberformatter.h>
#include <unicode/ucurr.h>

#include <utility>

#include "app/screens/common/TypedAmount.h"
#include "app/shell/TransactionsFilter.h"
#include "kit/banks/BankSync.h"
#include "kit/base/DayKey.h"
#include "kit/base/Locale.h"
#include "kit/base/MoneyText.h"
#include "kit/ledger/NetWorth.h"
#include "kit/model/Money.h"
#include "kit/platform/MemoryKeychain.h"
#include "kit/platform/URLSessionHTTP.h"
#include "ui/base/QtText.h"
#include "ui/charts/SparklineSamples.h"

namespace vellamor {

namespace {

// One series of this length feeds both the sparkline and the chart of a row.
constexpr std::int64_t kHistoryDays = 60;

// Gives null when no connection has the account's connection id, which callers must expect. The
// pointer leads into `workspace` and lasts no longer than its list of connections stays unchanged.
const Connection* connectionOf(const Workspace& workspace, const Account& account) {
  for (const Connection& connection : workspace.connections) {
    if (connection.id == account.connectionID) return &connection;
  }
  return nullptr;
}

icu::UnicodeString currencyCode(std::string_view currency) {
  return icu::UnicodeString::fromUTF8(
      icu::StringPiece(currency.data(), static_cast<int32_t>(currency.size())));
}

// A text of ICU's as UTF-8.
std::string utf8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

// The search resumes where the last piece was cut, so adjacent repeats go too. An empty `part`
// would be found at the same place forever, hence the early return.
void eraseAll(std::string& text, std::string_view part) {
  if (part.empty()) return;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at)) {
    text.erase(at, part.size());
  }
}

}  // namespace

namespace accountsPage {

int colorIndex(AccountKind kind) {
  switch (kind) {
    case AccountKind::checking:
    case AccountKind::savings:
    case AccountKind::loan:
      return 1;
    case AccountKind::credit:
      return 4;
    case AccountKind::investment:
    case AccountKind::crypto:
      return 0;
    case AccountKind::property:
    case AccountKind::other:
      return 2;
  }
  // Reached only by a value outside the enumeration. As the switch has no default label, a
  // compiler can warn about a kind that was added but not handled.
  return 2;
}

// Repeated parts are dropped, whatever their position: "A", "B", "A" gives "A · B". Without a
// connection the line ends after the account's kind.
std::string detailLine(const Account& account, const Connection* connection) {
  std::vector<std::string> parts{account.institution, std::string(title(account.kind))};
  if (connection) parts.emplace_back(title(connection->kind));
  std::string line;
  std::vector<std::string> kept;
  for (std::string& part : parts) {
    if (std::find(kept.begin(), kept.end(), part) != kept.end()) continue;
    if (!kept.empty()) line += " · ";
    line += part;
    kept.push_back(std::move(part));
  }
  return line;
}

std::optional<Decimal> parseBalance(std::string_view text, std::string_view currency) {
  // What the field shows reads back: the currency's symbol as the user's locale writes it,
  // the no-break spaces around it and a grouping mark other than "," and "." (a space, an
  // apostrophe) are dropped; the rest is read as every typed amount is.
  std::string typed(text);
  UErrorCode status = U_ZERO_ERROR;
  const std::string localeID = userLocaleID(LocaleCategory::monetary);
  // Kept in a variable because ucurr_getName needs a terminated buffer, and that buffer belongs to
  // this string.
  icu::UnicodeString code = currencyCode(currency);
  UBool isChoiceFormat = false;
  int32_t length = 0;
  const UChar* symbol = ucurr_getName(code.getTerminatedBuffer(), localeID.c_str(),
                                      UCURR_SYMBOL_NAME, &isChoiceFormat, &length, &status);
  // A failed lookup is no error here: the text goes on with whatever symbol it holds. For a
  // currency without a symbol ICU gives the code itself, so a written code is removed as well.
  if (U_SUCCESS(status) && symbol != nullptr) {
    const std::string written = utf8(icu::UnicodeString(symbol, length));
    if (const std::size_t at = typed.find(written); at != std::string::npos) {
      typed.erase(at, written.size());
    }
  }
  // ICU calls do nothing when handed a failed status, so a failure above must not carry over into
  // this lookup.
  status = U_ZERO_ERROR;
  const icu::DecimalFormatSymbols symbols(icu::Locale(localeID.c_str()), status);
  if (U_SUCCESS(status)) {
    const std::string grouping =
        utf8(symbols.getSymbol(icu::DecimalFormatSymbols::kMonetaryGroupingSeparatorSymbol));
    // "," and "." can also be the decimal mark in what was typed, so they are left for
    // `typedAmount` to judge.
    if (grouping != "," && grouping != ".") {
      // Keyboards type a plain space where such locales group with a no-break one: "1 234,50"
      // becomes "1234,50".
      if (grouping == "\u00A0" || grouping == "\u202F") eraseAll(typed, " ");
      eraseAll(typed, grouping);
    }
  }
  // Done in every locale, and after the symbol's removal, since a symbol that itself contains a
  // no-break space would no longer match.
  eraseAll(typed, "\u00A0");
  eraseAll(typed, "\u202F");
  return typedAmount(typed);
}

// The balance goes to ICU as decimal digits, not as a double, so no binary rounding creeps in. The
// currency sets the decimals shown, such as two for USD and none for JPY.
std::string balanceText(const Decimal& balance, std::string_view currency) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Locale locale(userLocaleID(LocaleCategory::monetary).c_str());
  const std::string digits = balance.toString();
  const icu::UnicodeString text =
      icu::number::NumberFormatter::withLocale(locale)
          .unit(icu::CurrencyUnit(currencyCode(currency).getTerminatedBuffer(), status))
          .formatDecimal(icu::StringPiece(digits.data(), static_cast<int32_t>(digits.size())),
                         status)
          .toString(status);
  // One status runs through the whole chain, so a failure at any step, a malformed currency code
  // for example, ends here with the plain digits.
  if (U_FAILURE(status)) return digits;
  std::string out;
  text.toUTF8String(out);
  return out;
}

// Works from its arguments alone and touches no model state, which lets `refresh` run it in a job.
View build(const Ledger& ledger, std::string_view today) {
  View view;
  const Workspace& workspace = ledger.workspace();
  // The count covers visible accounts, while the rows below include hidden ones, marked as such.
  view.subtitle = std::to_string(visibleAccounts(ledger).size()) + " accounts · net worth " +
                  Money::format(netWorth(ledger), false, false);
  view.connectFirst = workspace.accounts.empty();
  view.assets = assets(ledger);
  view.debts = debts(ledger);
  view.netWorth = netWorth(ledger);

  bool firstGroup = true;
  // Rows follow the order of the groups, then the workspace's order within each. A group without
  // accounts adds no row and so no heading.
  for (AccountGroup group : allCases<AccountGroup>()) {
    bool first = true;
    const Decimal groupTotal = total(ledger, group);
    for (const Account& account : workspace.accounts) {
      if (vellamor::group(account.kind) != group) continue;
      const Connection* connection = connectionOf(workspace, account);
      const std::vector<DayBalance> series = accountSeries(ledger, account.id, kHistoryDays, today);

      AccountRowData row;
      row.accountID = qText(account.id);
      row.displayName = qText(account.shownName());
      row.name = qText(account.name);
      row.institution = qText(account.institution);
      row.hidden = account.hidden;
      row.detail = qText(detailLine(account, connection));
      row.balance = qText(account.balance.toString());
      row.asOf = qText("as of " + DayKey::formatted(DayKey::from(account.balanceDate), "yMMMd"));
      row.colorIndex = colorIndex(account.kind);
      row.sparkline = sparklineSamples(series);
      row.firstInGroup = first;
      // With groups of 2, 0 and 3 accounts, `firstInGroup` is true for rows 1 and 3, and
      // `firstGroup` for row 1 alone.
      row.firstGroup = first && firstGroup;
      row.groupTitle = qText(title(group));
      row.groupTotal = qText(groupTotal.toString());

      std::vector<NetWorthPoint> points;
      for (const DayBalance& day : series) {
        // A debt draws no band; the line still follows the balance.
        points.push_back(
            {day.day, day.balance, {{group, day.balance.isNegative() ? Decimal() : day.balance}}});
      }
      // Must come before the next line, which moves `points` away.
      row.hasChart = points.size() >= 2;
      row.chart = NetWorthSeries(std::move(points));
      row.nickname = account.nickname ? qText(*account.nickname) : QString();
      row.kind = static_cast<int>(account.kind);
      // An account whose connection is not found is not editable either.
      row.balanceEditable = connection && (connection->kind == SourceKind::csv ||
                                           connection->kind == SourceKind::manual);
      // The field gets the amount formatted with its currency, whereas `balance` carries plain
      // digits. `parseBalance` has to read this text back, so the two functions must change
      // together.
      row.balanceField = qText(balanceText(account.balance, account.currency));
      view.rows.push_back(std::move(row));
      if (first) firstGroup = false;
      first = false;
    }
  }
  return view;
}

}  // namespace accountsPage

AccountsModel::AccountsModel(QObject* parent) : AccountsModel(AppModel::shared(), parent) {}

AccountsModel::AccountsModel(AppModel* appModel, QObject* parent)
    : PageModel(parent, Computes::offMain), jobs_(this) {
  setAppModel(appModel);
}

QVariantList AccountsModel::kindOptions() {
  QVariantList options;
  for (AccountKind kind : allCases<AccountKind>()) {
    options.append(QVariantMap{{QStringLiteral("value"), static_cast<int>(kind)},
                               {QStringLiteral("title"), qText(title(kind))}});
  }
  return options;
}

void AccountsModel::refresh() {
  // The shared pointer is captured by the job and keeps this ledger alive even if a newer one
  // replaces it meanwhile.
  const std::shared_ptr<const Ledger> ledger = readLedger();
  if (!ledger) return;
  // Balances whose write ended before this ledger came are in it.
  std::vector<std::string> settled;
  // Collected before the job starts: a write that ends while the view is being built is not in
  // this ledger, and its entry must wait for the next refresh.
  for (const auto& [id, typed] : typed_) {
    if (typed.written) settled.push_back(id);
  }
  jobs_.start([ledger, today = today()] { return accountsPage::build(*ledger, today); },
              [this, settled](accountsPage::View view) {
                // Dropped together with the arrival of the new rows. Dropped earlier, any rows set
                // in between would fall back to the old balance.
                for (const std::string& id : settled) typed_.erase(id);
                apply(std::move(view));
              });
}

// Works on a copy, so `view_` keeps the built figures to return to when a write fails. Only the
// balance and its field are overlaid; totals, sparkline and chart stay as built.
std::vector<AccountRowData> AccountsModel::shownRows() const {
  std::vector<AccountRowData> rows = view_.rows;
  for (AccountRowData& row : rows) {
    const auto typed = typed_.find(row.accountID.toStdString());
    if (typed == typed_.end()) continue;
    row.balance = qText(typed->second.balance.toString());
    row.balanceField =
        qText(accountsPage::balanceText(typed->second.balance, typed->second.currency));
  }
  return rows;
}

void AccountsModel::apply(accountsPage::View view) {
  // Replaced first, because `shownRows` and the getters read `view_`; the old view is kept for the
  // comparison.
  const accountsPage::View old = std::exchange(view_, std::move(view));
  accounts_.setRows(shownRows());
  // The first view is announced even if it equals the empty one, which is why `setReady` comes
  // last.
  if (!ready() || old.subtitle != view_.subtitle || old.connectFirst != view_.connectFirst ||
      old.assets != view_.assets || old.debts != view_.debts || old.netWorth != view_.netWorth) {
    emit pageChanged();
  }
  setReady();
}

QString AccountsModel::subtitle() const { return qText(view_.subtitle); }
QString AccountsModel::assets() const { return qText(view_.assets.toString()); }
QString AccountsModel::debts() const { return qText(view_.debts.toString()); }
QString AccountsModel::netWorth() const { return qText(view_.netWorth.toString()); }

void AccountsModel::setSelected(const QString& accountID) {
  if (selected_ == accountID) return;
  selected_ = accountID;
  emit selectedChanged();
}

void AccountsModel::toggle(const QString& accountID) {
  // An empty id means no selection, so choosing the selected account again clears it.
  setSelected(selected_ == accountID ? QString() : accountID);
}

// Shared by the nickname, kind and hidden setters. The account is looked up by id inside the
// update, since the workspace passed in may differ from the one the rows were built from.
void AccountsModel::changeAccount(const QString& accountID, std::function<void(Account&)> change) {
  if (!appModel()) return;
  appModel()->updateWorkspace(
      [id = accountID.toStdString(), change = std::move(change)](Workspace& workspace) {
        // An account that vanished meanwhile changes nothing; the write still happens.
        for (Account& account : workspace.accounts) {
          if (account.id != id) continue;
          change(account);
          return;
        }
      });
}

void AccountsModel::setNickname(const QString& accountID, const QString& nickname) {
  changeAccount(accountID, [nickname = nickname.toStdString()](Account& account) {
    // Taken as typed, spaces and all; only an empty text removes it.
    if (nickname.empty()) {
      account.nickname.reset();
    } else {
      account.nickname = nickname;
    }
  });
}

// `kind` is a position in `allCases`, while `kindOptions` and the rows send the enumeration's
// value, so the values must run from 0 in that order. Anything out of range is ignored.
void AccountsModel::setKind(const QString& accountID, int kind) {
  const auto kinds = allCases<AccountKind>();
  if (kind < 0 || kind >= static_cast<int>(kinds.size())) return;
  changeAccount(accountID, [chosen = kinds[static_cast<std::size_t>(kind)]](Account& account) {
    account.kind = chosen;
    account.kindChosen = true;
  });
}

void AccountsModel::setHidden(const QString& accountID, bool hidden) {
  changeAccount(accountID, [hidden](Account& account) { account.hidden = hidden; });
}

// True means the text was read and its write handed over, not that it is stored. False means there
// is no app model, or that the text is not an amount and a message was set.
bool AccountsModel::setBalance(const QString& accountID, const QString& text) {
  if (!appModel()) return false;
  // Used when the id matches no account. The currency decides which symbol is stripped from the
  // text and how the waiting balance is formatted.
  std::string currency = "USD";
  if (const Account* account = appModel()->ledger().workspace().account(accountID.toStdString())) {
    currency = account->currency;
  }
  const std::optional<Decimal> balance = accountsPage::parseBalance(text.toStdString(), currency);
  if (!balance) {
    appModel()->setMessage(qText(MoneyText::notAnAmount));
    return false;
  }
  // Read once, so the day and the timestamp written belong to the same moment.
  const Timestamp now = appModel()->now();
  const std::string id = accountID.toStdString();
  // Replaces a balance still waiting for this account, and the rows show the new one at once.
  typed_[id] = {*balance, currency};
  accounts_.setRows(shownRows());
  appModel()->writeStore(
      [id, value = *balance, day = DayKey::from(now), now](WorkspaceStore& store) {
        // Setting a balance reaches no network and no secret.
        URLSessionHTTP http;
        MemoryKeychain keychain;
        BankSync(store, http, keychain).setAccountBalance(id, value, day, now);
      },
      [self = QPointer<AccountsModel>(this), model = QPointer<AppModel>(appModel()), id,
       value = *balance](bool written) {
        // The page may be gone before the write ends, so both objects are held through QPointer
        // and tested.
        if (self) {
          // A later balance typed meanwhile waits for its own write.
          const auto typed = self->typed_.find(id);
          // If 100 is typed and then 200 before the first write ends, the first callback finds 200
          // and leaves the entry alone; the second one settles it.
          if (typed != self->typed_.end() && typed->second.balance == value) {
            if (written) {
              // The entry stays, as the built rows still hold the old balance until the next
              // refresh lands.
              typed->second.written = true;
            } else {
              self->typed_.erase(typed);
              self->accounts_.setRows(self->shownRows());
            }
          }
        }
        // After a failure part of the history may be rewritten: show what is stored.
        if (!written && model) model->reload(true);
      });
  return true;
}

void AccountsModel::openTransactions(const QString& accountID) {
  if (!appModel()) return;
  // The list opens already narrowed to the account; the rest of the filter stays as it was.
  TransactionsFilter::shared().setAccountID(accountID);
  appModel()->navigation().setSelection(Screen::Transactions);
}

}  // namespace vellamor
