// FilePanel: a file or folder chooser of the window, declared in QML beside what it serves
// and opened by its button:
//
//   FilePanel {
//       objectName: "data.backupDialog"
//       mode: FilePanel.SaveFile
//       place: "backups"
//       title: "Back up everything"
//       nameFilters: ["JSON files (*.json *.JSON)"]
//       defaultSuffix: "json"
//       defaultName: data.backupFileName()
//       onChosen: file => data.backUp(file)
//   }
//
// It is Qt Widgets' QFileDialog: the desktop's own chooser where the platform theme or its
// portal offers one, Qt's widget chooser elsewhere, which asks before replacing a file, takes
// a typed absolute path as it stands and chooses a highlighted sub-folder as the desktop's
// choosers do. The panel is modal to the window of the item that declares it and draws Qt's
// widget chooser in that item's theme. Each opening starts in the folder last used by the
// panels of the same `place` (kept in the window's preferences), else in the documents
// folder, else in the home folder, and proposes `defaultName` afresh.
//
// chosen(file) hands on the place as a file URL; a model reads it with chosenPath().
//
// Main thread only; needs a QApplication.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <filesystem>
#include <optional>

class QFileDialog;
class QWindow;

namespace vellamor {

class AppModel;

// The local path a panel chose: a file URL's path, or the path of a URL without a scheme.
// Throws VellamorError (invalid) with a sentence naming the answer when it names no place
// on this computer: another scheme, a path that is not absolute, nothing at all.
std::filesystem::path chosenPath(const QUrl& chosen);
// chosenPath(), or nothing with its sentence as `app`'s message.
std::optional<std::filesystem::path> chosenPathOrSay(const QUrl& chosen, AppModel& app);

class FilePanel : public QObject {
  Q_OBJECT
  QML_ELEMENT

  Q_PROPERTY(Mode mode MEMBER mode_ NOTIFY changed FINAL)
  // Which remembered folder the panel opens in ("exports", "backups" …).
  Q_PROPERTY(QString place MEMBER place_ NOTIFY changed FINAL)
  Q_PROPERTY(QString title MEMBER title_ NOTIFY changed FINAL)
  // The label of the button that chooses; empty for the chooser's own ("Save", "Open" …).
  Q_PROPERTY(QString acceptLabel MEMBER acceptLabel_ NOTIFY changed FINAL)
  Q_PROPERTY(QStringList nameFilters MEMBER nameFilters_ NOTIFY changed FINAL)
  // Added to a typed name that has no suffix (save panels).
  Q_PROPERTY(QString defaultSuffix MEMBER defaultSuffix_ NOTIFY changed FINAL)
  // The name a save panel proposes.
  Q_PROPERTY(QString defaultName MEMBER defaultName_ NOTIFY changed FINAL)

 public:
  enum Mode { SaveFile, OpenFile, Folder };
  Q_ENUM(Mode)

  using QObject::QObject;
  ~FilePanel() override;

  // Shows the panel; raises it when it is shown already.
  Q_INVOKABLE void open();

  // Where panels of `place` open: the folder remembered for it while it still is one, else
  // the documents folder, else the home folder ($HOME).
  static QString startFolder(const QString& place);
  // Remembers the folder a choice of `place` was made in: the folder that holds the chosen
  // file or folder.
  static void remember(const QString& place, const QString& chosen);

 signals:
  void chosen(const QUrl& file);
  void changed();

 private:
  // The window of the item that declares the panel; null before it is shown in one.
  QWindow* windowOfItem() const;
  void finish(int result);

  Mode mode_ = SaveFile;
  QString place_;
  QString title_;
  QString acceptLabel_;
  QStringList nameFilters_;
  QString defaultSuffix_;
  QString defaultName_;
  QPointer<QFileDialog> dialog_;
};

}  // namespace vellamor
