/*
 * Copies the stored theme, appearance and two workspace settings into fields and signals only when
 * a copy really differs. Changes travel in a circle: a setter writes to the preferences or the
 * workspace, and the new value reaches the fields through readPreferences() or readWorkspace(),
 * which also run when the stores change elsewhere. run() is the shared path for long actions:
 * label on, operation off the main thread, then the outcome, a reload and a push on the main
 * thread. Without an app model the appearance part still works, while the workspace, cloud and
 * navigation actions do nothing.
 */
#include "app/screens/settings/SettingsModel.h"

#include <QVariantMap>

#include <utility>

#include "AppInfo.h"
#include "app/services/WorkerJob.h"
#include "app/shell/AppModel.h"
#include "app/shell/Navigation.h"
#include "kit/engagement/SupportPrompt.h"
#include "ui/base/QtText.h"
#include "ui/theme/StandardDefaults.h"
#include "ui/theme/VellamorPreferences.h"
#include "ui/theme/VellamorTheme.h"

namespace vellamor {

// Both readings happen before the page can connect to this object, so it starts with current
// values. The app model is looked up once, here, and may be null.
SettingsModel::SettingsModel(QObject* parent) : QObject(parent), model_(AppModel::shared()) {
  readPreferences();
  VellamorPreferences* preferences = VellamorPreferences::instance();
  connect(preferences, &VellamorPreferences::themeChanged, this, &SettingsModel::readPreferences);
  connect(preferences, &VellamorPreferences::appearanceChanged, this,
          &SettingsModel::readPreferences);
  if (model_) {
    readWorkspace();
    connect(model_, &AppModel::ledgerChanged, this, &SettingsModel::readWorkspace);
  }
}

// May run twice for one change, once from the preferences' signal and once from the setter; the
// second run finds equal texts and emits nothing.
void SettingsModel::readPreferences() {
  QSettings& store = VellamorPreferences::store();
  const QVariant theme = store.value(QLatin1String(VellamorPreferences::themeKey));
  const QVariant appearance = store.value(QLatin1String(VellamorPreferences::appearanceKey));
  // A stored value that is not text counts as absent.
  const QString themeRaw =
      theme.typeId() == QMetaType::QString ? theme.toString() : QStringLiteral("afterhours");
  const QString appearanceRaw =
      appearance.typeId() == QMetaType::QString ? appearance.toString() : QStringLiteral("system");
  if (themeRaw != themeRaw_) {
    // Stored before the signal, so a slot that reads themeRaw() or aboutTheme() gets the new
    // value.
    themeRaw_ = themeRaw;
    emit themeRawChanged();
  }
  if (appearanceRaw != appearanceRaw_) {
    appearanceRaw_ = appearanceRaw;
    emit appearanceRawChanged();
  }
}

// Needs model_, which it uses unchecked; the constructor calls and connects it only when there is
// one.
void SettingsModel::readWorkspace() {
  const Settings& settings = model_->ledger().workspace().settings;
  if (settings.shareWithIPhone != shareWithIPhone_) {
    shareWithIPhone_ = settings.shareWithIPhone;
    emit shareWithIPhoneChanged();
  }
  if (settings.agentsCanWrite != agentsCanWrite_) {
    agentsCanWrite_ = settings.agentsCanWrite;
    emit agentsAccessChanged();
  }
}

// A text that names no theme is dropped: nothing is written and no signal goes out, so the stored
// choice stays.
void SettingsModel::setThemeRaw(const QString& raw) {
  const auto theme = themeFromRaw(raw.toStdString());
  if (!theme) return;
  VellamorPreferences::instance()->setTheme(*theme);
  // Read back here as well, so the field is current when the setter returns, whether or not a
  // signal has already brought the change.
  readPreferences();
}

void SettingsModel::setAppearanceRaw(const QString& raw) {
  const auto appearance = appearanceFromRaw(raw.toStdString());
  if (!appearance) return;
  VellamorPreferences::instance()->setAppearance(*appearance);
  readPreferences();
}

QVariantList SettingsModel::themes() const {
  QVariantList list;
  for (VellamorTheme theme : allThemes) {
    QVariantMap entry;
    entry.insert(QStringLiteral("raw"), qText(rawValue(theme)));
    // The same integer form aboutTheme() returns, so the two can be compared.
    entry.insert(QStringLiteral("theme"), static_cast<int>(theme));
    entry.insert(QStringLiteral("title"), qText(title(theme)));
    entry.insert(QStringLiteral("description"),
                 qText(blurb(theme)) + QStringLiteral(". The app icon follows."));
    entry.insert(QStringLiteral("isDefault"), theme == VellamorTheme::Afterhours);
    list.append(entry);
  }
  return list;
}

QVariantList SettingsModel::appearanceOptions() const {
  QVariantList list;
  for (VellamorAppearance appearance : allAppearances) {
    QVariantMap entry;
    entry.insert(QStringLiteral("value"), qText(rawValue(appearance)));
    entry.insert(QStringLiteral("title"), qText(title(appearance)));
    list.append(entry);
  }
  return list;
}

// Uses the lenient conversion, since an icon is needed even when the stored text names no theme;
// setThemeRaw() uses the strict one, which can answer with nothing.
int SettingsModel::aboutTheme() const {
  return static_cast<int>(themeFromStoredValue(QVariant(themeRaw_)));
}

QString SettingsModel::agentsAccessText(bool agentsCanWrite) {
  return agentsCanWrite ? QStringLiteral("can read and make changes") : QStringLiteral("can read");
}

QString SettingsModel::agentsAccess() const { return agentsAccessText(agentsCanWrite_); }

// An empty text counts as missing, like nullopt: "1.2" with no build gives "Version 1.2 (0)".
QString SettingsModel::versionText(const std::optional<std::string>& shortVersion,
                                   const std::optional<std::string>& build) {
  const auto part = [](const std::optional<std::string>& value) {
    return value && !value->empty() ? QString::fromStdString(*value) : QStringLiteral("0");
  };
  return QStringLiteral("Version ") + part(shortVersion) + QStringLiteral(" (") + part(build) +
         QLatin1Char(')');
}

QString SettingsModel::versionLine() const {
  // The build carries one version number and no separate build number.
  return versionText(std::string(AppInfo::version), std::nullopt);
}

void SettingsModel::setWorking(const QString& label) {
  if (working_ == label) return;
  working_ = label;
  emit workingChanged();
}

// `operation` runs on a worker thread, so it must own what it uses and not touch main-thread
// objects. What it throws arrives as the outcome's failure text.
void SettingsModel::run(const QString& label, std::function<void()> operation,
                        std::function<void(bool)> after) {
  setWorking(label);
  runOffMain(
      this, [operation = std::move(operation)] { operation(); },
      [this, after = std::move(after)](JobOutcome<Done> outcome) {
        if (outcome.ok()) {
          SupportPrompt::noteEngagement(standardUserDefaults());
        } else if (model_) {
          model_->setMessage(QString::fromStdString(outcome.failure()));
        }
        // Whichever action ends first clears the label.
        setWorking(QString());
        // Runs after a failure too, so anything the operation stored before it failed still gets
        // shown and pushed.
        if (model_) {
          model_->reload(true);
          model_->schedulePush();
        }
        // Called last, with the label already cleared and the reload requested. An empty function
        // is allowed and has to be tested, because calling one throws.
        if (after) after(outcome.ok());
      });
}

// The field is not set here. It follows when the ledger changes and readWorkspace() runs, so a
// failed write leaves the property at the stored value.
void SettingsModel::setShareWithIPhone(bool share) {
  if (!model_) return;
  model_->updateWorkspace(
      [share](Workspace& workspace) { workspace.settings.shareWithIPhone = share; });
}

void SettingsModel::syncICloudNow() {
  if (!model_) return;
  // The pull ends later, when the app model may be gone; the guarded pointer is then null and no
  // push is scheduled.
  QPointer<AppModel> target(model_);
  model_->background().pullCloud([target] {
    if (target) target->schedulePush();
  });
}

void SettingsModel::openAgentSettings() {
  if (!model_) return;
  if (model_->navigation().selection() != Screen::Agents) {
    model_->navigation().setSelection(Screen::Agents);
  }
}

// The request is cleared before true is returned, so one request starts one import: a second call
// answers false until the app asks again.
bool SettingsModel::takeCSVImportRequest() {
  if (!model_ || !model_->navigation().wantsCSVImport()) return false;
  model_->navigation().setWantsCSVImport(false);
  return true;
}

}  // namespace vellamor
