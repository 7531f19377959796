/*
 * Turns an action's text into a web page and a stored record, and runs the timer behind the
 * support reminder. The recorded actions are not cached: they are read from the preferences at
 * each call, so uses recorded by other objects count too. The timer decides nothing itself; it
 * emits reminderDue(), and the view answers with check(), which asks the support prompt.
 */
#include "app/screens/settings/SupportModel.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>

#include <chrono>

#include "app/shell/AppModel.h"
#include "kit/engagement/SupportPrompt.h"
#include "ui/theme/StandardDefaults.h"

namespace vellamor {

namespace {

constexpr std::chrono::seconds firstCheck{20};
constexpr std::chrono::seconds laterChecks{240};

std::optional<SupportPrompt::Action> actionOf(const QString& raw) {
  return SupportPrompt::actionFromRaw(raw.toStdString());
}

QString withoutScheme(const std::string& address) {
  QString text = QString::fromStdString(address);
  const qsizetype at = text.indexOf(QStringLiteral("://"));
  if (at >= 0) text = text.mid(at + 3);
  while (text.endsWith(QLatin1Char('/'))) text.chop(1);
  return text;
}

}  // namespace

SupportModel::SupportModel(QObject* parent) : QObject(parent) {
  // Without an app model the clock stays default-constructed until setClock() is called.
  if (const AppModel* model = AppModel::shared()) clock_ = model->clock();
  // Single shot because the two waits differ: the slot starts the longer one itself, which puts
  // the checks at about 20, 260 and 500 s.
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, [this] {
    emit reminderDue();
    timer_.start(laterChecks);
  });
}

// The store is borrowed, so it must outlive its use here; null goes back to the standard
// preferences. The signal is needed because opened() now reads from another place.
void SupportModel::setDefaults(UserDefaults* defaults) {
  defaults_ = defaults;
  emit openedChanged();
}

void SupportModel::setClock(Clock clock) { clock_ = std::move(clock); }

UserDefaults& SupportModel::defaults() const {
  return defaults_ ? *defaults_ : standardUserDefaults();
}

QStringList SupportModel::opened() const {
  QStringList list;
  for (SupportPrompt::Action action :
       SupportPrompt::parseActions(defaults().read(SupportPrompt::actionsKey))) {
    const std::string_view raw = SupportPrompt::rawValue(action);
    list << QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size()));
  }
  return list;
}

QString SupportModel::siteHost() const { return withoutScheme(SupportPrompt::Links::site()); }

QString SupportModel::appsAddress() const { return withoutScheme(SupportPrompt::Links::apps()); }

QUrl SupportModel::siteURL() const {
  return QUrl(QString::fromStdString(SupportPrompt::Links::site()));
}

// "share" has no page and ends up with the same empty address as an unknown text.
QUrl SupportModel::link(const QString& action) {
  const auto parsed = actionOf(action);
  if (!parsed) return {};
  switch (*parsed) {
    case SupportPrompt::Action::feedback:
      return QUrl(QString::fromStdString(SupportPrompt::Links::feedback()));
    case SupportPrompt::Action::support:
      return QUrl(QString::fromStdString(SupportPrompt::Links::support()));
    case SupportPrompt::Action::apps:
      return QUrl(QString::fromStdString(SupportPrompt::Links::apps()));
    case SupportPrompt::Action::share:
      break;
  }
  return {};
}

bool SupportModel::record(const QString& action) {
  const auto parsed = actionOf(action);
  if (!parsed) return false;
  const QStringList before = opened();
  const bool all = SupportPrompt::record(*parsed, defaults());
  // SupportPrompt::record() tells whether all actions are done, not whether this one was new, so
  // the lists before and after are compared. Repeating an action that is already listed emits
  // nothing.
  if (opened() != before) emit openedChanged();
  return all;
}

bool SupportModel::open(const QString& action) {
  const QUrl page = link(action);
  if (page.isEmpty()) return false;
  // Recorded before the browser is asked, so the use counts whatever the desktop does with the
  // page.
  const bool all = record(action);
  // A page the desktop cannot open is ignored.
  QDesktopServices::openUrl(page);
  return all;
}

// Goes straight to record(), since open() turns "share" away for its empty link.
bool SupportModel::recordShare() { return record(QStringLiteral("share")); }

void SupportModel::copyLink() const {
  if (QClipboard* clipboard = QGuiApplication::clipboard()) {
    clipboard->setText(QString::fromStdString(SupportPrompt::Links::site()));
  }
}

void SupportModel::openSite() const { QDesktopServices::openUrl(siteURL()); }

void SupportModel::neverShowAgain() { SupportPrompt::setNeverShow(defaults()); }

// The state is the timer's own activity. Turning on a running reminder returns early and so does
// not restart the 20 s wait.
void SupportModel::setReminding(bool on) {
  if (on == reminding()) return;
  if (on) {
    timer_.start(firstCheck);
  } else {
    timer_.stop();
  }
  emit remindingChanged();
}

bool SupportModel::check(bool canPresent) {
  if (!canPresent) return false;
  return SupportPrompt::shouldPresent(clock_.now(), defaults());
}

}  // namespace vellamor
