// SupportModel: the four ways of helping, as the settings' Support rows and the weekly
// support sheet offer them, and the sheet's reminder. Each use is recorded in the support
// prompt's state (the standard preferences file), so help given anywhere ends the reminder.
//
// The reminder checks 20 s after the window's content appears and then every 240 s; it
// asks whether to present only while the app is active and no other dialog is up, so the
// presentation time is never touched otherwise. Main thread only.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

#include "kit/base/Clock.h"

namespace vellamor {

class UserDefaults;

class SupportModel : public QObject {
  Q_OBJECT
  QML_ELEMENT

  // The actions already taken, as their raw values ("feedback", "share" …).
  Q_PROPERTY(QStringList opened READ opened NOTIFY openedChanged FINAL)
  // The product's site without its scheme, for the About button.
  Q_PROPERTY(QString siteHost READ siteHost CONSTANT FINAL)
  // The maker's page of other apps without its scheme ("harrowfen.com/apps").
  Q_PROPERTY(QString appsAddress READ appsAddress CONSTANT FINAL)
  Q_PROPERTY(QUrl siteURL READ siteURL CONSTANT FINAL)
  // Whether the reminder's loop runs (the window's root view turns it on).
  Q_PROPERTY(bool reminding READ reminding WRITE setReminding NOTIFY remindingChanged FINAL)

 public:
  // The standard preferences file and the live app model's clock.
  explicit SupportModel(QObject* parent = nullptr);

  // A test's preferences and clock.
  void setDefaults(UserDefaults* defaults);
  void setClock(Clock clock);

  QStringList opened() const;
  QString siteHost() const;
  QString appsAddress() const;
  QUrl siteURL() const;
  bool reminding() const { return timer_.isActive(); }
  void setReminding(bool on);

  // Records the action ("feedback", "support", "apps") and opens its page in the browser;
  // answers whether all four are now recorded.
  Q_INVOKABLE bool open(const QString& action);
  // Records "share" (the page then offers the link); answers as open().
  Q_INVOKABLE bool recordShare();
  // Puts the product's link on the clipboard.
  Q_INVOKABLE void copyLink() const;
  // Opens the product's site (About); nothing is recorded.
  Q_INVOKABLE void openSite() const;
  Q_INVOKABLE void neverShowAgain();
  // One check of the reminder: asks the support prompt when `canPresent`; true means the
  // sheet must come up now.
  Q_INVOKABLE bool check(bool canPresent);

  // The page of an action; empty for "share" and unknown texts.
  static QUrl link(const QString& action);

 signals:
  void openedChanged();
  void remindingChanged();
  // The reminder's loop asks whether the window can show a sheet now; the view answers
  // through check().
  void reminderDue();

 private:
  UserDefaults& defaults() const;
  bool record(const QString& action);

  UserDefaults* defaults_ = nullptr;
  Clock clock_;
  QTimer timer_;
};

}  // namespace vellamor
