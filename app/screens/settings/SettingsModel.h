// SettingsModel: the settings page's own state and the parts every section shares — the
// action runner behind the connection rows (its `working` label), the appearance choices,
// the iCloud-and-iPhone section with the agents row, and the About line. The other
// sections have their own models (ConnectionsModel, YourDataModel, AskSettingsModel,
// SupportRows) and reach the runner through this one.
//
// The page creates one each time it is shown; only the stored preferences and the
// workspace outlive it. Main thread only; store, keychain and network work runs on Qt's
// thread pool and its outcome comes back here (runOffMain).
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QVariantList>

#include <functional>
#include <optional>
#include <string>

#include "kit/model/Workspace.h"

namespace vellamor {

class AppModel;

class SettingsModel : public QObject {
  Q_OBJECT
  QML_ELEMENT

  // The label of the connection action in progress; empty when none runs.
  Q_PROPERTY(QString working READ working NOTIFY workingChanged FINAL)
  // The stored theme and appearance texts as stored ("afterhours" and "system" when absent).
  Q_PROPERTY(QString themeRaw READ themeRaw WRITE setThemeRaw NOTIFY themeRawChanged FINAL)
  Q_PROPERTY(QString appearanceRaw READ appearanceRaw WRITE setAppearanceRaw NOTIFY
                 appearanceRawChanged FINAL)
  // One entry per theme in picker order: raw, theme (VellamorTheme), title, description
  // (with ". The app icon follows."), isDefault.
  Q_PROPERTY(QVariantList themes READ themes CONSTANT FINAL)
  // { value: raw, title } per appearance, for the pill picker.
  Q_PROPERTY(QVariantList appearanceOptions READ appearanceOptions CONSTANT FINAL)
  // The theme whose icon About shows: the stored one, afterhours for an unknown text.
  Q_PROPERTY(int aboutTheme READ aboutTheme NOTIFY themeRawChanged FINAL)
  Q_PROPERTY(bool shareWithIPhone READ shareWithIPhone NOTIFY shareWithIPhoneChanged FINAL)
  // "can read and make changes" or "can read".
  Q_PROPERTY(QString agentsAccess READ agentsAccess NOTIFY agentsAccessChanged FINAL)
  Q_PROPERTY(QString versionLine READ versionLine CONSTANT FINAL)

 public:
  explicit SettingsModel(QObject* parent = nullptr);

  QString working() const { return working_; }
  QString themeRaw() const { return themeRaw_; }
  void setThemeRaw(const QString& raw);
  QString appearanceRaw() const { return appearanceRaw_; }
  void setAppearanceRaw(const QString& raw);
  QVariantList themes() const;
  QVariantList appearanceOptions() const;
  int aboutTheme() const;
  bool shareWithIPhone() const { return shareWithIPhone_; }
  QString agentsAccess() const;
  QString versionLine() const;

  // Stores the switch's value in the workspace settings; on success a forced reload and a
  // push, on failure the error's sentence as the app's message.
  Q_INVOKABLE void setShareWithIPhone(bool share);
  // Pulls iCloud now, then schedules a push. No message of its own.
  Q_INVOKABLE void syncICloudNow();
  // Shows the agents screen.
  Q_INVOKABLE void openAgentSettings();
  // Whether the app asked for a CSV import; the request is taken (cleared) when it did.
  Q_INVOKABLE bool takeCSVImportRequest();

  // The action runner of the connection rows: shows `label` while `operation` runs off the
  // main thread, then counts one engagement (success only), clears the label, reloads with
  // force and schedules a push; a failure becomes the app's message. Returns at once.
  void run(const QString& label, std::function<void()> operation,
           std::function<void(bool succeeded)> after = {});

  // "Version " + short version + " (" + build + ")", each "0" when missing.
  static QString versionText(const std::optional<std::string>& shortVersion,
                             const std::optional<std::string>& build);
  // What the agents row says for the setting.
  static QString agentsAccessText(bool agentsCanWrite);

 signals:
  void workingChanged();
  void themeRawChanged();
  void appearanceRawChanged();
  void shareWithIPhoneChanged();
  void agentsAccessChanged();

 private:
  void setWorking(const QString& label);
  void readPreferences();
  void readWorkspace();

  AppModel* model_;
  QString working_;
  QString themeRaw_;
  QString appearanceRaw_;
  bool shareWithIPhone_ = true;
  bool agentsCanWrite_ = false;
};

}  // namespace vellamor
