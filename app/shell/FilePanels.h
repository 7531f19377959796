// FilePanels: what the open, save and folder panels hand back, read one way for every
// place the app writes or reads a chosen file. The desktop's panel (through its portal or
// platform theme) answers with a file URL; Qt 6.4's own panel, used where the desktop has
// none, answers with a URL that holds only the path, does not ask before replacing a file,
// and takes the folder it highlights, not the folder it shows, as the chosen folder.
//
// Main thread only (the panels are QML objects).
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QUrl>

#include <filesystem>
#include <optional>

namespace vellamor {

class AppModel;

// The local path a panel chose: a file URL's path, or the path of a URL without a scheme.
// Throws VellamorError (invalid) with a sentence naming the answer when it names no place
// on this computer: another scheme, a path that is not absolute, nothing at all.
std::filesystem::path chosenPath(const QUrl& chosen);
// chosenPath(), or nothing with its sentence as `app`'s message.
std::optional<std::filesystem::path> chosenPathOrSay(const QUrl& chosen, AppModel& app);

class FilePanels : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;

  // Whether `panel` (a FileDialog or FolderDialog) is Qt's own rather than the desktop's.
  Q_INVOKABLE static bool isOwnPanel(const QObject* panel);
  // Whether saving to `file` through `panel` replaces a file that nobody asked about yet:
  // the file exists and the panel is Qt's own (the desktop's asks by itself).
  Q_INVOKABLE static bool replacesUnasked(const QObject* panel, const QUrl& file);
  // The folder a FolderDialog chose: the one it shows for Qt's own panel, else the one
  // the desktop's panel selected.
  Q_INVOKABLE static QUrl chosenFolder(const QObject* panel);
  // Where save panels open: the user's documents folder, else the home folder.
  Q_INVOKABLE static QUrl documentsFolder();
  // The file named `name` in `folder` (a file URL).
  Q_INVOKABLE static QUrl fileIn(const QUrl& folder, const QString& name);
  // The file's name for the questions ("Vellamor.mcpb"); empty when it names no file.
  Q_INVOKABLE static QString fileName(const QUrl& file);
};

}  // namespace vellamor
