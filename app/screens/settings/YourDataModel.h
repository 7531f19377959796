// YourDataModel: the "Your data" section — export every transaction as CSV, back up the
// whole workspace, and restore one after the user confirmed what the backup holds.
//
// The page asks for the files (the desktop's own save and open dialogs) and passes the
// chosen addresses in; building, reading and writing run off the main thread. Every
// outcome, success or failure, becomes the app's message; a cancelled dialog or
// confirmation says nothing. Main thread only.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <memory>
#include <string>

#include "kit/base/Timestamp.h"

namespace vellamor {

class AppModel;

namespace Backup {
struct File;
}

class YourDataModel : public QObject {
  Q_OBJECT
  QML_ELEMENT

  // The backup waiting for the user's answer; empty when none.
  Q_PROPERTY(QString restoreQuestion READ restoreQuestion NOTIFY restoreQuestionChanged FINAL)

 public:
  explicit YourDataModel(QObject* parent = nullptr);
  ~YourDataModel() override;

  // "Vellamor transactions <today>.csv" and "Vellamor <today>.vellamor-backup.json".
  Q_INVOKABLE QString csvFileName() const;
  Q_INVOKABLE QString backupFileName() const;

  Q_INVOKABLE void exportCSV(const QUrl& file);
  Q_INVOKABLE void backUp(const QUrl& file);
  // Reads and checks the backup; a good one fills restoreQuestion for the confirmation,
  // a bad one becomes the message.
  Q_INVOKABLE void prepareRestore(const QUrl& file);
  // The confirmation's answer.
  Q_INVOKABLE void confirmRestore();
  Q_INVOKABLE void cancelRestore();

  QString restoreQuestion() const { return restoreQuestion_; }

  // "From <device>, <date, time>: N transactions in M accounts. Vellamor saves …"
  static QString restoreDetails(const Backup::File& backup);
  // The time in the user's abbreviated date and short time styles ("Mar 6, 2026, 7:00 AM").
  static QString dateAndTime(Timestamp moment);

 signals:
  void restoreQuestionChanged();

 private:
  void setRestoreQuestion(const QString& question);

  QPointer<AppModel> model_;
  QString restoreQuestion_;
  // The bytes of the backup awaiting confirmation.
  std::shared_ptr<const std::string> pending_;
};

}  // namespace vellamor
