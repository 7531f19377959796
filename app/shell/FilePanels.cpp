/*
 * Turns a panel's answer into local paths and URLs, keeping no state between calls. chosenPath()
 * does the checking and throws on an unusable answer; chosenPathOrSay() turns that exception into
 * the app's message, while replacesUnasked() and fileName() swallow it and answer false or empty
 * text. isOwnPanel() picks the branch that replacesUnasked() and chosenFolder() take.
 */
#include "app/shell/FilePanels.h"

#include <QDir>
#include <QStandardPaths>
#include <QVariant>

#include <system_error>

#include "app/shell/AppModel.h"
#include "kit/base/VellamorError.h"

namespace vellamor {

std::filesystem::path chosenPath(const QUrl& chosen) {
  QString path;
  if (chosen.isLocalFile()) {
    path = chosen.toLocalFile();
  } else if (chosen.scheme().isEmpty()) {
    // Decoded in full, so "/home/a/b%20c.csv" becomes a path with a real space, as toLocalFile()
    // gives for a file URL.
    path = chosen.path(QUrl::FullyDecoded);
  }
  // A URL with another scheme arrives here with an empty path; a bare "notes.csv" has a path but
  // is refused as relative.
  if (path.isEmpty() || !std::filesystem::path(path.toStdString()).is_absolute()) {
    const QString shown = chosen.toDisplayString();
    throw VellamorError::invalid(
        shown.isEmpty() ? "No file was chosen."
                        : "\u201c" + shown.toStdString() +
                              "\u201d is not a place on this computer. Choose a folder "
                              "on this computer and try again.");
  }
  return std::filesystem::path(path.toStdString());
}

std::optional<std::filesystem::path> chosenPathOrSay(const QUrl& chosen, AppModel& app) {
  try {
    return chosenPath(chosen);
  } catch (const VellamorError& error) {
    app.setMessage(QString::fromUtf8(error.what()));
    return std::nullopt;
  }
}

bool FilePanels::isOwnPanel(const QObject* panel) {
  if (!panel) return false;
  // Qt's own panel is a helper object the dialog creates as its child; the desktop's is
  // not a child of it. Recognised by class name: the helpers' headers are private to Qt.
  for (const QObject* child : panel->children()) {
    if (child->inherits("QQuickPlatformFileDialog") ||
        child->inherits("QQuickPlatformFolderDialog")) {
      return true;
    }
  }
  return false;
}

bool FilePanels::replacesUnasked(const QObject* panel, const QUrl& file) {
  if (!isOwnPanel(panel)) return false;
  try {
    std::error_code error;
    // The error_code overload matters: the throwing one raises filesystem_error, which the catch
    // below would let through. A file that cannot be examined counts as absent.
    return std::filesystem::exists(chosenPath(file), error);
  } catch (const VellamorError&) {
    // The save reports that the place cannot be used.
    return false;
  }
}

QUrl FilePanels::chosenFolder(const QObject* panel) {
  if (!panel) return {};
  // Read by name through the meta-object, so a panel lacking the property yields an empty URL.
  const char* property = isOwnPanel(panel) ? "currentFolder" : "selectedFolder";
  return panel->property(property).toUrl();
}

QUrl FilePanels::documentsFolder() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::homePath();
  return QUrl::fromLocalFile(folder);
}

QUrl FilePanels::fileIn(const QUrl& folder, const QString& name) {
  return QUrl::fromLocalFile(QDir(folder.toLocalFile()).filePath(name));
}

QString FilePanels::fileName(const QUrl& file) {
  try {
    // A path ending in a slash, such as "/home/a/", has no last component and gives an empty name.
    return QString::fromStdString(chosenPath(file).filename().string());
  } catch (const VellamorError&) {
    return {};
  }
}

}  // namespace vellamor
