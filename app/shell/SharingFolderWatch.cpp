#include "app/shell/SharingFolderWatch.h"

#include <QStringList>

#include "kit/cloud/CloudSync.h"

namespace vellamor {

namespace {

QString text(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

}  // namespace

SharingFolderWatch::SharingFolderWatch(std::filesystem::path zoneFolder,
                                       std::chrono::milliseconds settle, QObject* parent)
    : QObject(parent), zoneFolder_(std::move(zoneFolder)) {
  settle_.setSingleShot(true);
  settle_.setInterval(settle);
  connect(&settle_, &QTimer::timeout, this, &SharingFolderWatch::changed);
  // The log is appended to (a file change) and the folders fill as the zone is made (a
  // folder change); either restarts the quiet time and looks for what appeared.
  connect(&watcher_, &QFileSystemWatcher::fileChanged, this, [this] {
    settle_.start();
    watch();
  });
  connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] {
    settle_.start();
    watch();
  });
  watch();
}

void SharingFolderWatch::watch() {
  // The log and every existing folder down to the zone: a file replaced or created is seen
  // from its folder, an append from the file itself.
  QStringList paths;
  const std::filesystem::path log = zoneFolder_ / "changes.log";
  std::error_code error;
  if (std::filesystem::exists(log, error)) paths << text(log);
  for (std::filesystem::path folder = zoneFolder_; !folder.empty();) {
    if (std::filesystem::is_directory(folder, error)) {
      paths << text(folder);
      break;
    }
    const std::filesystem::path parent = folder.parent_path();
    if (parent == folder) break;
    folder = parent;
  }
  for (const QString& path : paths) {
    if (!watcher_.files().contains(path) && !watcher_.directories().contains(path)) {
      watcher_.addPath(path);
    }
  }
}

std::filesystem::path SharingFolderWatch::zoneFolderOfThisApp() {
  const std::optional<std::filesystem::path> sharing = CloudSync::sharingFolder();
  if (!sharing) return {};
  return *sharing / CloudSync::defaultContainerID() / "zones" / CloudSync::zoneID().zoneName;
}

}  // namespace vellamor
