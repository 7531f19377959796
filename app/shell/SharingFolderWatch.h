// SharingFolderWatch: what stands in for the cloud's silent pushes on this platform. The
// phone's changes arrive in the sharing folder; this watches the zone's change log there
// and, a moment after it last grew, says that something changed, so the window pulls at
// once instead of at the run loop's next pass. Our own pushes grow the log too; the pull
// they start finds nothing new and ends there.
//
// Main thread only.
#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <filesystem>

namespace vellamor {

class SharingFolderWatch : public QObject {
  Q_OBJECT

 public:
  // `zoneFolder`: the zone's folder in the sharing folder (it may not exist yet; it is
  // looked for again whenever its parents change). `settle`: the quiet time after the
  // last change before `changed` is emitted.
  explicit SharingFolderWatch(std::filesystem::path zoneFolder,
                              std::chrono::milliseconds settle = std::chrono::seconds(1),
                              QObject* parent = nullptr);

  // The zone folder of this app's sharing folder, or an empty path when sharing is off.
  static std::filesystem::path zoneFolderOfThisApp();

 signals:
  void changed();

 private:
  void watch();

  std::filesystem::path zoneFolder_;
  QFileSystemWatcher watcher_;
  QTimer settle_;
};

}  // namespace vellamor
