// Writes the app's icon as PNG files for installing: <folder>/<size>/<name>.png for the
// sizes of the desktop's icon theme. Run at build time.
#include <QDir>

#include <cstdio>

#include "app/shell/icon/AppIcon.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_icons FOLDER NAME\n");
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]);
  const QString name = QString::fromLocal8Bit(argv[2]);
  for (int size : {16, 24, 32, 48, 64, 128, 256, 512}) {
    const QString dir = QDir(folder).filePath(QStringLiteral("%1x%1/apps").arg(size));
    QDir().mkpath(dir);
    const QString file = QDir(dir).filePath(name + QStringLiteral(".png"));
    if (!vellamor::AppIcon::render(vellamor::VellamorTheme::Afterhours, size).save(file)) {
      std::fprintf(stderr, "make_icons: cannot write %s\n", qPrintable(file));
      return 1;
    }
  }
  return 0;
}
